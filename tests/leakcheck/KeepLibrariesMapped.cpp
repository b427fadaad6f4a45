// Linked into the sanitizer and fuzzer builds only. The window system unloads
// the GL driver (and what the driver loaded) when its last context goes, while
// blocks the driver allocated are still held by the driver's own globals. Once
// a library is unmapped, the leak checker can neither scan its globals nor name
// its frames, so such blocks show as leaks of "<unknown module>", which no
// suppression by library name can ever match, whichever libraries a given
// driver version happens to load. Keeping every library mapped until exit lets
// the suppressions name the system libraries, and any leak of ours still shows
// with our own frames.
extern "C" int dlclose(void*) {
  return 0;
}
