// Linked into every program of the sanitizer build (MIREVALE_SANITIZE).
// LeakSanitizer looks for leaks when a program exits, after libraries may have
// unloaded modules they loaded (Mesa unloads its GL driver, swrast_dri.so, with
// the last GLX display). What such a module still pointed to from its own data
// then looks lost, reported from an "<unknown module>" that no suppression can
// name. Here dlclose keeps every module loaded until the exit: what a module
// keeps stays reachable, and a real leak in it is reported with its name.
int dlclose(void* handle) {
  (void)handle;
  return 0;
}
