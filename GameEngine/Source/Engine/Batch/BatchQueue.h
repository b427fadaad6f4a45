#pragma once

#include <cstddef>
#include <stdexcept>
#include <utility>

#include "Engine/Batch/BatchList.h"
#include "Engine/Batch/FutureRenderBatch.h"
#include "Engine/Batch/HeldRequests.h"
#include "Engine/Batch/RenderBatch.h"
#include "Engine/Batch/SortKey.h"
#include "Engine/Renderer.h"

namespace KIVO {

// The sprite batch's policy, free of any graphics API: where each request
// goes in the current sort mode, when what was collected is drawn, and in
// which order. The drawing is left to `Drawers` (sprites, text and
// triangles each have a drawer and a buffer), which has, for a request
// held by a sorting mode and for the batches made from them:
//   bool full(const FutureRenderBatch&) const  its drawer has no room for it
//   RenderBatch copy(const FutureRenderBatch&)  puts it into its drawer (a
//                                               count of 0 puts nothing)
//   void draw(const RenderBatch&)               one draw call
//   void empty(RenderBatch::Type)               frees that drawer's buffer
//   void releaseHeld()                          the held requests are drawn
// A request (a sprite, a shape, a string) is a small object that has:
//   unsigned int texture() const; bool anyTexture() const
//   bool fits() const                           its drawer has room for it
//   RenderBatch write()                         puts it into its drawer (or a
//                                               SlotBatch, for one sprite slot)
//   void hold(FutureRenderBatch&)               writes it into a held request
//   unsigned int sortTexture(const FutureRenderBatch& held) const
//   static constexpr bool HEAP_VERTICES         held, it owns a heap array
// Templates, so that the per-request path inlines the drawers' writes.
template <class Drawers> class BatchQueue {
public:
  explicit BatchQueue(Drawers drawers) : drawer_set(std::move(drawers)) {}

  // One request. `program_current`: the drawer's program is the one bound;
  // when it is not, the request is drawn at once whatever the mode (the
  // batches collected so far were made for the program before).
  template <class Request> void submit(Request& request, bool program_current, float z_order) {
    // DEFERRED first: the common case.
    if (program_current && render_mode == DEFERRED) {
      // A texture the last batch cannot share, or a full drawer, draws what
      // was collected first: the list never holds two textures.
      if (!batches.textureFits(request.texture(), request.anyTexture()) || !request.fits()) {
        flush();
      }
      batches.add(request.write());
    } else if (!program_current || render_mode == IMMEDIATE) {
      if (!request.fits()) {
        flush();
      }
      batches.add(request.write());
      flush();
    } else { // the sorting modes; setMode lets no other value in
      FutureRenderBatch& held_request = held.next();
      request.hold(held_request);
      held_request.z_order = z_order;
      held.keep(sortKey(render_mode, request.sortTexture(held_request), z_order),
                Request::HEAP_VERTICES);
    }
  }

  // Appends a batch already in its drawer, or joins it to the last one.
  void add(const RenderBatch& batch) { batches.add(batch); }

  // Draws everything collected and held, and empties both drawers. Out of
  // line: the per-request paths call it now and then.
  [[gnu::noinline]] void flush() {
    if (held.size() != 0) {
      held.sort(render_mode);
      batchHeldRequests();
      held.clear();
      drawer_set.releaseHeld();
    }
    draw(RenderBatch::INVALID);
    drawer_set.empty(RenderBatch::SPRITE);
    drawer_set.empty(RenderBatch::TEXT);
    drawer_set.empty(RenderBatch::VERTEX);
    batches.clear();
  }

  // Draws what the old mode holds, then switches. False, changing nothing,
  // for a value that is none of the modes.
  bool setMode(SpriteSortMode mode) {
    if (!isKnownMode(mode)) {
      return false;
    }
    flush();
    render_mode = mode;
    return true;
  }
  SpriteSortMode mode() const { return render_mode; }

  unsigned int drawCount() const { return draw_count; } // draw calls since the last reset
  void resetDrawCount() { draw_count = 0; }
  const BatchList& pending() const { return batches; }
  const HeldRequests& heldRequests() const { return held; }
  Drawers& drawers() { return drawer_set; }

private:
  // The held requests, in sorted order, into their drawers. When a drawer's
  // buffer fills midway, the batches of that drawer collected so far are
  // drawn before the other drawer's that came before them.
  void batchHeldRequests() {
    for (size_t i = 0; i < held.size(); ++i) {
      const FutureRenderBatch& request = held[i];
      if (drawer_set.full(request)) {
        const RenderBatch::Type type = drawerOf(request);
        draw(type);
        batches.remove(type);
        drawer_set.empty(type);
      }
      const RenderBatch batch = drawer_set.copy(request);
      if (batch.count > 0) {
        batches.add(batch);
      }
    }
  }

  static RenderBatch::Type drawerOf(const FutureRenderBatch& request) {
    switch (request.render_type) {
    case FutureRenderBatch::TEXT:
      return RenderBatch::TEXT;
    case FutureRenderBatch::VERTEX:
      return RenderBatch::VERTEX;
    default:
      return RenderBatch::SPRITE;
    }
  }

  // Draws the batches of one drawer, or all with INVALID; the list stays.
  void draw(RenderBatch::Type only) {
    for (size_t i = 0; i < batches.size(); ++i) {
      const RenderBatch& batch = batches[i];
      if (only != RenderBatch::INVALID && only != batch.render_type) {
        continue;
      }
      if (batch.render_type != RenderBatch::TEXT && batch.render_type != RenderBatch::SPRITE &&
          batch.render_type != RenderBatch::VERTEX) {
        throw std::runtime_error("unsupported render type");
      }
      drawer_set.draw(batch);
      ++draw_count;
    }
  }

  Drawers drawer_set;
  SpriteSortMode render_mode = DEFERRED;
  BatchList batches;
  HeldRequests held;
  unsigned int draw_count = 0;
};

} // namespace KIVO
