// The page's side of page_bridge.h: each function the C++ program calls hands its work to
// the page objects of page.js (Module.orbitsPage), turning memory addresses into views and
// strings on the way.

mergeInto(LibraryManager.library, {
  orbits_page_room: function (statusTexts, count, size) {
    const texts = [];
    for (let i = 0; i < count; i++) texts.push(UTF8ToString(HEAPU32[(statusTexts >> 2) + i]));
    const [width, height] = Module.orbitsPage.room(texts);
    HEAP32[size >> 2] = width;
    HEAP32[(size >> 2) + 1] = height;
  },

  orbits_page_key_numbers: function (other, tab, navigation, editing, functionKey, modifier,
                                     notACharacter, ran, failed, ignored) {
    Module.orbitsPage.keyNumbers(
      {other, tab, navigation, editing, function: functionKey, modifier},
      {notACharacter, ran, failed, ignored});
  },

  orbits_page_show_form: function (width, height) {
    Module.orbitsPage.showForm(width, height);
  },

  orbits_page_put_picture: function (rgba, width, height) {
    Module.orbitsPage.putPicture(
      new Uint8ClampedArray(HEAPU8.buffer, rgba, 4 * width * height), width, height);
  },

  orbits_page_set_picture_text: function (text, length) {
    Module.orbitsPage.setPictureText(UTF8ToString(text, length));
  },

  orbits_page_set_status_text: function (text, length) {
    Module.orbitsPage.setStatusText(UTF8ToString(text, length));
  },

  orbits_page_save_table: function (bytes, length) {
    Module.orbitsPage.saveTable(HEAPU8.subarray(bytes, bytes + length));
  },

  orbits_page_show_explorer: function (maps, count) {
    const names = [];
    for (let i = 0; i < count; i++) names.push(UTF8ToString(HEAPU32[(maps >> 2) + i]));
    Module.orbitsPage.showExplorer(names);
  },

  // The field's text in UTF-8, with its terminating zero when the program's buffer holds it;
  // its length either way. Encoded here rather than with the runtime's string helpers, which
  // later emscripten leaves out of the page unless each library function lists them.
  orbits_page_explorer_input: function (field, text, capacity) {
    const bytes = new TextEncoder().encode(Module.orbitsPage.explorerInput(field));
    if (capacity > bytes.length) {
      HEAPU8.set(bytes, text);
      HEAPU8[text + bytes.length] = 0;
    }
    return bytes.length;
  },

  orbits_page_show_exploration: function (error, words, rgba, width, height, cells, columns,
                                          rowCount, markedRow) {
    const rows = [];
    for (let row = 0; row < rowCount; row++) {
      const first = (cells >> 2) + row * columns;
      // A row of null cells stands for the rows left out: an empty row here.
      rows.push(HEAPU32[first] === 0 ? [] :
        Array.from({length: columns}, (_, column) => UTF8ToString(HEAPU32[first + column])));
    }
    // A copy of the picture's pixels: the program's memory may move as it grows.
    const pixels = width > 0 && new Uint8ClampedArray(HEAPU8.buffer, rgba, 4 * width * height);
    Module.orbitsPage.showExploration({
      error: UTF8ToString(error),
      words: UTF8ToString(words),
      picture: pixels ? new ImageData(pixels.slice(), width, height) : null,
      header: rows.length ? rows[0] : [],
      rows: rows.slice(1),
      markedRow,
    });
  },

  orbits_page_save_explorer_table: function (bytes, length) {
    Module.orbitsPage.saveExplorerTable(HEAPU8.subarray(bytes, bytes + length));
  },

  orbits_page_fill_background: function (left, top, width, height) {
    Module.orbitsPage.fillBackground(left, top, width, height);
  },

  orbits_page_show_error: function (title, text) {
    Module.orbitsPage.showError(UTF8ToString(title), UTF8ToString(text));
  },

  orbits_page_set_icon: function (rgba, width, height) {
    Module.orbitsPage.setIcon(
      new Uint8ClampedArray(HEAPU8.buffer, rgba, 4 * width * height), width, height);
  },
});
