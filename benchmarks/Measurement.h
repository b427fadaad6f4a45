#pragma once

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace kivo_bench {

// Figures of one scenario at one size.
struct Measurement {
  std::string name;
  int items = 0;  // sprites or characters per frame
  int frames = 0; // measured frames (warm-up excluded)
  double median_frame_ms = 0.0;
  double draws_per_frame = 0.0;
  double submit_cpu_ns_per_item = 0.0;  // main thread CPU time, submission path
  double submit_wall_ns_per_item = 0.0; // wall time, submission path

  void print() const {
    std::printf("%-34s %8d %6d %11.3f %11.1f %12.1f %12.1f\n", name.c_str(), items, frames,
                median_frame_ms, draws_per_frame, submit_cpu_ns_per_item, submit_wall_ns_per_item);
    std::fflush(stdout);
  }
  static void printHeader() {
    std::printf("%-34s %8s %6s %11s %11s %12s %12s\n", "scenario", "N", "frames", "median ms",
                "draws/frame", "cpu ns/item", "wall ns/item");
  }
};

// One frame: its whole time, and the submission path's CPU and wall time.
struct FrameSample {
  double frame_ms = 0.0;
  double submit_cpu_s = 0.0;
  double submit_wall_s = 0.0;
  unsigned int draws = 0;
};

double median(std::vector<double> values);

// The measured frames of one scenario.
class Series {
public:
  void add(const FrameSample& sample) {
    frame_ms.push_back(sample.frame_ms);
    cpu += sample.submit_cpu_s;
    wall += sample.submit_wall_s;
    draws += sample.draws;
  }
  Measurement summarise(const std::string& name, int items) const {
    Measurement m;
    m.name = name;
    m.items = items;
    m.frames = static_cast<int>(frame_ms.size());
    if (m.frames == 0 || items == 0) {
      return m;
    }
    m.median_frame_ms = median(frame_ms);
    const double per_item = 1e9 / (static_cast<double>(items) * m.frames);
    m.draws_per_frame = draws / m.frames;
    m.submit_cpu_ns_per_item = cpu * per_item;
    m.submit_wall_ns_per_item = wall * per_item;
    return m;
  }

private:
  std::vector<double> frame_ms;
  double cpu = 0.0;
  double wall = 0.0;
  double draws = 0.0;
};

// Seconds of CPU time used by the calling thread (the GL driver's own
// rasteriser threads are not counted).
inline double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline double wallSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline double median(std::vector<double> values) {
  if (values.empty()) {
    return 0.0;
  }
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

// Sprites drift and bounce inside the game area, one step per frame.
struct Mover {
  float x, y;   // pixels
  float vx, vy; // pixels per frame
};

inline std::vector<Mover> makeMovers(int count, float width, float height, float size) {
  std::vector<Mover> movers(static_cast<size_t>(count));
  unsigned int seed = 12345u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (Mover& m : movers) {
    m.x = next() * (width - size);
    m.y = next() * (height - size);
    m.vx = (next() - 0.5f) * 6.0f;
    m.vy = (next() - 0.5f) * 6.0f;
  }
  return movers;
}

inline void step(std::vector<Mover>& movers, float width, float height, float size) {
  for (Mover& m : movers) {
    m.x += m.vx;
    m.y += m.vy;
    if (m.x < 0.0f || m.x > width - size) {
      m.vx = -m.vx;
    }
    if (m.y < 0.0f || m.y > height - size) {
      m.vy = -m.vy;
    }
  }
}

// The classic bunny test: gravity pulls every sprite down, it bounces off the
// floor losing some speed and now and then gets a random kick upwards, and it
// turns back at the side walls and the ceiling.
struct Bunnies {
  static constexpr float GRAVITY = 0.75f; // pixels per frame, per frame
  std::vector<Mover> movers;
  unsigned int seed = 4242u;

  float random() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  }
  void reset(int count, float width, float height, float size) {
    movers = makeMovers(count, width, height, size);
    for (Mover& m : movers) {
      m.vx = random() * 10.0f;
      m.vy = random() * 10.0f - 5.0f;
    }
  }
  void step(float width, float height, float size) {
    const float max_x = width - size;
    const float max_y = height - size;
    for (Mover& m : movers) {
      m.x += m.vx;
      m.y += m.vy;
      m.vy += GRAVITY;
      if (m.x > max_x) {
        m.vx = -m.vx;
        m.x = max_x;
      } else if (m.x < 0.0f) {
        m.vx = -m.vx;
        m.x = 0.0f;
      }
      if (m.y > max_y) {
        m.vy *= -0.85f;
        m.y = max_y;
        if (random() > 0.5f) {
          m.vy -= random() * 6.0f;
        }
      } else if (m.y < 0.0f) {
        m.vy = 0.0f;
        m.y = 0.0f;
      }
    }
  }
};

} // namespace kivo_bench
