#include "Engine/OpenGL/GLHeadless.h"

#include <dlfcn.h>

#include <ios>
#include <sstream>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include "Engine/OpenGL/GLApi.h"

#include "Engine/DebugPrinter.h"
#include "Engine/OpenGL/GLContextCheck.h"
#include "Engine/OpenGL/GLVersionProbe.h"

namespace KIVO {

namespace {

// The headless context current on this thread, if any.
thread_local void* current_context = nullptr;

// The EGL entry points used, looked up in the opened library.
struct Egl {
  PFNEGLGETPROCADDRESSPROC getProcAddress = nullptr;
  PFNEGLQUERYSTRINGPROC queryString = nullptr;
  PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay = nullptr;
  PFNEGLINITIALIZEPROC initialize = nullptr;
  PFNEGLBINDAPIPROC bindApi = nullptr;
  PFNEGLCHOOSECONFIGPROC chooseConfig = nullptr;
  PFNEGLCREATECONTEXTPROC createContext = nullptr;
  PFNEGLDESTROYCONTEXTPROC destroyContext = nullptr;
  PFNEGLCREATEPBUFFERSURFACEPROC createPbufferSurface = nullptr;
  PFNEGLDESTROYSURFACEPROC destroySurface = nullptr;
  PFNEGLMAKECURRENTPROC makeCurrent = nullptr;
  PFNEGLGETERRORPROC getError = nullptr;

  explicit Egl(void* library) {
    if (library == nullptr) {
      return;
    }
    getProcAddress =
        reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(library, "eglGetProcAddress"));
    queryString = reinterpret_cast<PFNEGLQUERYSTRINGPROC>(dlsym(library, "eglQueryString"));
    initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(dlsym(library, "eglInitialize"));
    bindApi = reinterpret_cast<PFNEGLBINDAPIPROC>(dlsym(library, "eglBindAPI"));
    chooseConfig = reinterpret_cast<PFNEGLCHOOSECONFIGPROC>(dlsym(library, "eglChooseConfig"));
    createContext = reinterpret_cast<PFNEGLCREATECONTEXTPROC>(dlsym(library, "eglCreateContext"));
    destroyContext =
        reinterpret_cast<PFNEGLDESTROYCONTEXTPROC>(dlsym(library, "eglDestroyContext"));
    createPbufferSurface =
        reinterpret_cast<PFNEGLCREATEPBUFFERSURFACEPROC>(dlsym(library, "eglCreatePbufferSurface"));
    destroySurface =
        reinterpret_cast<PFNEGLDESTROYSURFACEPROC>(dlsym(library, "eglDestroySurface"));
    makeCurrent = reinterpret_cast<PFNEGLMAKECURRENTPROC>(dlsym(library, "eglMakeCurrent"));
    getError = reinterpret_cast<PFNEGLGETERRORPROC>(dlsym(library, "eglGetError"));
    if (getProcAddress != nullptr) {
      getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
          getProcAddress("eglGetPlatformDisplayEXT"));
    }
  }

  bool complete() const {
    return getProcAddress != nullptr && queryString != nullptr && initialize != nullptr &&
           bindApi != nullptr && chooseConfig != nullptr && createContext != nullptr &&
           destroyContext != nullptr && createPbufferSurface != nullptr &&
           destroySurface != nullptr && makeCurrent != nullptr && getError != nullptr;
  }

  std::string error() const {
    std::ostringstream text;
    text << "EGL error 0x" << std::hex << (getError != nullptr ? getError() : 0);
    return text.str();
  }
};

bool hasExtension(const char* list, const std::string& name) {
  if (list == nullptr) {
    return false;
  }
  std::istringstream words(list);
  std::string word;
  while (words >> word) {
    if (word == name) {
      return true;
    }
  }
  return false;
}

} // namespace

GLHeadless::~GLHeadless() {
  close();
}

bool GLHeadless::currentOnThisThread() {
  return current_context != nullptr;
}

bool GLHeadless::fail(std::string& reason, const std::string& what) {
  reason = "KIVO RENDERER error: headless: " + what;
  close();
  return false;
}

bool GLHeadless::open(int width, int height, const char* egl_library) {
  std::string reason;
  if (start(width, height, egl_library, reason) && makeCurrent()) {
    return true;
  }
  if (reason.empty()) {
    reason = "KIVO RENDERER error: headless: cannot make the context current";
    close();
  }
  DebugPrinter() << reason << std::endl;
  return false;
}

bool GLHeadless::available(std::string& reason, const char* egl_library) {
  GLHeadless probe;
  return probe.start(16, 16, egl_library, reason);
}

bool GLHeadless::start(int width, int height, const char* egl_library, std::string& reason) {
#ifdef __EMSCRIPTEN__
  // A page draws only into its canvas; there is no display to draw without.
  (void)width;
  (void)height;
  (void)egl_library;
  return fail(reason, "not available in a browser");
#else
  close();
  if (width <= 0 || height <= 0) {
    return fail(reason, "no framebuffer of " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels");
  }
  // Never closed again: a GL driver unloaded under a running process does
  // not come back cleanly, and the library is loaded once a process anyway.
  library = dlopen(egl_library, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    return fail(reason,
                std::string("cannot load EGL (") + (why != nullptr ? why : egl_library) + ")");
  }
  const Egl egl(library);
  if (!egl.complete()) {
    return fail(reason, std::string(egl_library) + " lacks the EGL 1.4 calls");
  }
  const char* client_extensions = egl.queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (egl.getPlatformDisplay == nullptr ||
      !hasExtension(client_extensions, "EGL_MESA_platform_surfaceless")) {
    return fail(reason, "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
  }
  display = egl.getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0;
  EGLint minor = 0;
  if (display == EGL_NO_DISPLAY || egl.initialize(display, &major, &minor) != EGL_TRUE) {
    display = nullptr;
    return fail(reason, "cannot start EGL's surfaceless platform (" + egl.error() + ")");
  }
  if (egl.bindApi(EGL_OPENGL_API) != EGL_TRUE) {
    return fail(reason, "EGL has no desktop OpenGL (" + egl.error() + ")");
  }
  // The window's framebuffer as the window library asks for it: 8 bits a
  // channel, alpha included, no depth and no stencil.
  const EGLint config_attributes[] = {EGL_SURFACE_TYPE,
                                      EGL_PBUFFER_BIT,
                                      EGL_RENDERABLE_TYPE,
                                      EGL_OPENGL_BIT,
                                      EGL_RED_SIZE,
                                      8,
                                      EGL_GREEN_SIZE,
                                      8,
                                      EGL_BLUE_SIZE,
                                      8,
                                      EGL_ALPHA_SIZE,
                                      8,
                                      EGL_DEPTH_SIZE,
                                      0,
                                      EGL_STENCIL_SIZE,
                                      0,
                                      EGL_NONE};
  EGLConfig config = nullptr;
  EGLint config_count = 0;
  if (egl.chooseConfig(display, config_attributes, &config, 1, &config_count) != EGL_TRUE ||
      config_count < 1) {
    return fail(reason, "EGL offers no 8-bit RGBA off-screen buffer for OpenGL");
  }
  const EGLint context_attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                       REQUIRED_GL_MAJOR,
                                       EGL_CONTEXT_MINOR_VERSION,
                                       REQUIRED_GL_MINOR,
                                       EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                       EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                       EGL_CONTEXT_OPENGL_FORWARD_COMPATIBLE,
                                       EGL_TRUE,
                                       EGL_NONE};
  context = egl.createContext(display, config, EGL_NO_CONTEXT, context_attributes);
  if (context == EGL_NO_CONTEXT) {
    context = nullptr;
    return fail(reason, "no OpenGL " + std::to_string(REQUIRED_GL_MAJOR) + "." +
                            std::to_string(REQUIRED_GL_MINOR) + " core context (" + egl.error() +
                            ")");
  }
  const EGLint surface_attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  surface = egl.createPbufferSurface(display, config, surface_attributes);
  if (surface == EGL_NO_SURFACE) {
    surface = nullptr;
    return fail(reason, "no off-screen buffer of " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels (" + egl.error() + ")");
  }
  buffer_width = width;
  buffer_height = height;
  return true;
#endif
}

bool GLHeadless::makeCurrent() {
  if (context == nullptr) {
    return false;
  }
  const Egl egl(library);
  const bool made = egl.makeCurrent(display, surface, surface, context) == EGL_TRUE;
  current_context = made ? context : nullptr;
  made_context_current = made;
  return made;
}

void GLHeadless::finishFrame() {
  if (context != nullptr && current_context == context) {
    glFinish();
  }
}

void GLHeadless::close() {
  if (library == nullptr) {
    return;
  }
  const Egl egl(library);
  if (display != nullptr) {
    // Another headless context current here stays current.
    if (context != nullptr && current_context == context) {
      egl.makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      current_context = nullptr;
      made_context_current = false;
    }
    if (surface != nullptr) {
      egl.destroySurface(display, surface);
    }
    if (context != nullptr) {
      egl.destroyContext(display, context);
    }
    // The display is not terminated: it is the process's one surfaceless
    // display, which another context may still be drawing on.
  }
  surface = context = display = nullptr;
  buffer_width = buffer_height = 0;
}

} // namespace KIVO
