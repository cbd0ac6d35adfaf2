// The page's side of console_bridge.h: the trace the program writes goes to the console of
// page.js (Module.orbitsPage), as a view of the program's memory.

mergeInto(LibraryManager.library, {
  orbits_page_write_trace: function (bytes, length) {
    return Module.orbitsPage.writeTrace(HEAPU8.subarray(bytes, bytes + length));
  },
});
