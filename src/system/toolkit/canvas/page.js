// The page around the program: the console that keeps and shows the trace, the controls that
// save it and the picture, the line that says what to do, the keys that reach the program,
// the error box, and window.orbits for pages that embed this one and for tests. It runs
// before the program's own script (which follows it in the same <script>), so everything
// here only prepares; the program calls in through Module.orbitsPage (page_library.js).

(function () {
  'use strict';

  // Without WebAssembly the check in page.html has already said so in words.
  if (typeof WebAssembly !== 'object') return;

  const element = (id) => document.getElementById(id);
  const canvas = element('form');
  const keyField = element('keys');
  const consoleView = element('console');
  const consolePanel = element('console-panel');
  const status = element('status');
  const notice = element('notice');
  const errorBox = element('error-box');
  const savePicture = element('save-picture');
  const runButton = element('run');
  const pictureText = element('picture-text');
  const explorer = element('explorer');
  const explorerPicture = element('explorer-picture');
  const explorerTableView = element('explorer-table-view');
  const explorerError = element('explorer-error');
  const explorerWords = element('explorer-words');
  const saveExplorerCsv = element('save-explorer-csv');
  const context = canvas.getContext('2d');
  const decoder = new TextDecoder();

  // The lines the console shows: enough to read the last runs back, few enough that
  // showing them costs the same after 10 keys and after 10,000.
  const kShownLines = 500;
  consoleView.setAttribute('aria-label', `The trace: its last ${kShownLines} lines`);

  // The whole trace, byte for byte as the program wrote it (CR LF line ends included).
  class Trace {
    constructor() {
      this.bytes = new Uint8Array(1 << 16);
      this.length = 0;
    }

    // Keeps a copy of `piece`. Throws a RangeError, keeping nothing of it, when the browser
    // has no memory for more: the program then reports a full disk, as it would when
    // standard output is a full file.
    append(piece) {
      const length = this.length + piece.length;
      if (length > this.bytes.length) {
        let capacity = 2 * this.bytes.length;
        while (capacity < length) capacity *= 2;
        const grown = new Uint8Array(capacity);
        grown.set(this.view());
        this.bytes = grown;
      }
      this.bytes.set(piece, this.length);
      this.length = length;
    }

    view() {
      return this.bytes.subarray(0, this.length);
    }

    text() {
      return decoder.decode(this.view());
    }

    // The last `lineCount` lines (fewer when there are not as many), line ends included.
    tail(lineCount) {
      let start = 0;
      let found = 0;
      // The last line feed ends the last line; the one lineCount before it ends the line
      // before the first one shown.
      for (let i = this.length - 2; i >= 0; i--) {
        if (this.bytes[i] === 10 && ++found === lineCount) {
          start = i + 1;
          break;
        }
      }
      return decoder.decode(this.bytes.subarray(start, this.length));
    }
  }

  const trace = new Trace();
  let runs = 0;  // runs that ended
  let explorations = 0;  // answers the explorer had, errors included
  let keysRun = 0;  // characters handed to the program, failed runs included
  let frameRequested = false;
  let interactive = false;
  let shownTraceLength = -1;
  let formWidth = 0;
  let formHeight = 0;
  // What the next key will do, in the program's words (setStatusText).
  let programStatus = '';

  function showProblem(text) {
    status.textContent = text;
    status.classList.add('problem');
  }

  // A touch screen has no keyboard until a text field has the focus: there the status line
  // says to tap Run, or to tap the picture, which is the key field, to type. No longer than
  // the words it replaced, so that the header above the canvas takes no more room.
  const touchScreen = navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches;

  function statusText(words) {
    if (errorBox.open) return 'The run stopped: dismiss the message to go on.';
    const start = touchScreen ? 'Tap Run, or tap the picture and type: each runs an orbit.'
                              : 'Type any key, or press Run: each runs one orbit.';
    return `${start} ${words}`;
  }

  function updateStatus() {
    status.textContent = statusText(programStatus);
  }

  // A word about something the user asked for that did not happen; the next key clears it.
  function showNotice(text) {
    notice.textContent = text;
    notice.hidden = false;
  }

  function updateConsole() {
    if (trace.length === shownTraceLength) return;
    shownTraceLength = trace.length;
    consoleView.textContent = trace.tail(kShownLines).replace(/\r/g, '');
    consoleView.scrollTop = consoleView.scrollHeight;
  }

  // Everything the page shows is brought up to date once per frame, however many keys ran
  // since the last one: only the picture of the last run is drawn.
  function drawFrame() {
    frameRequested = false;
    Module._orbits_form_draw();  // the picture, its words and the status (setStatusText)
    updateConsole();
    updateStatus();
    savePicture.disabled = keysRun === 0;
    if (!interactive) {
      interactive = true;
      // Ready for keys, and drawn: bench/web.sh measures the time to here.
      performance.mark('orbits-interactive');
      window.orbits = Object.freeze({
        trace: () => trace.text(),
        runs: () => runs,
        explorations: () => explorations,
        size: () => [formWidth, formHeight],
      });
    }
  }

  function requestFrame() {
    if (frameRequested) return;
    frameRequested = true;
    requestAnimationFrame(drawFrame);
  }

  // The numbers the program gives the kinds of keys and what became of a key stroke (KeyKind
  // and KeyOutcome), by name: it hands them over as it shows the form (keyNumbers).
  let KeyKind = null;
  let KeyOutcome = null;

  // Whether the program has shown the error box and not yet heard that it went. The dialog's
  // close event comes a task after the dialog closed: a key typed in between, which the
  // browser may hand over first, must find the box gone.
  let programHasBox = false;

  // Where the focus goes back to when the box goes: Run, when a tap on it raised the box, so
  // that a phone's on-screen keyboard stays down; the key field otherwise. (A tap need not
  // give the button the focus: some browsers give it to none.)
  let focusAfterBox = keyField;
  let strokeFromRun = false;

  function errorBoxClosed() {
    if (!programHasBox) return;
    programHasBox = false;
    Module._orbits_form_error_box_closed();
    focusAfterBox.focus({preventScroll: true});
    requestFrame();
  }

  // Hands one decoded key stroke to the program, which decides by its key policy, the one
  // every system asks, whether it is a character, and runs it if so. `codePoint` is the
  // character it typed, or -1 for none; with `namesKey`, the key's own character instead,
  // from which the program works out what Ctrl typed. Returns the outcome.
  function runStroke(kind, codePoint, ctrl, alt, namesKey = false) {
    if (!errorBox.open) errorBoxClosed();
    const outcome =
        Module._orbits_form_key(kind, codePoint, ctrl ? 1 : 0, alt ? 1 : 0, namesKey ? 1 : 0);
    if (outcome === KeyOutcome.ran || outcome === KeyOutcome.failed) {
      keysRun++;
      notice.hidden = true;
      if (outcome === KeyOutcome.ran) runs++;
      requestFrame();
    }
    return outcome;
  }

  // --- Keys ---------------------------------------------------------------------------
  // Keys arrive in the key field, a transparent text field over the picture, so that the
  // browser composes characters there (dead keys, input methods) and says which text every
  // key types. Nothing is ever left in it. keydown decodes every key and hands over at once
  // the characters that are not text (Enter, Escape, Backspace, Tab, Delete, Ctrl+key) and
  // the keys that type nothing; beforeinput hands over the text that keys type, auto-repeat
  // included, with the modifiers of the key that typed it; compositionend what an input method
  // or a dead key composed. The program says which of them are characters: whatever it
  // leaves (Tab's focus navigation, Alt+key, arrows) stays the browser's.

  const kNavigationKeys =
      new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp',
               'PageDown']);
  const kModifierKeys =
      new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Super', 'Hyper', 'Fn',
               'CapsLock', 'NumLock', 'ScrollLock']);

  function keyKind(key) {
    if (key === 'Tab') return KeyKind.tab;
    if (kNavigationKeys.has(key)) return KeyKind.navigation;
    if (key === 'Insert' || key === 'Delete') return KeyKind.editing;
    if (/^F[0-9]+$/.test(key)) return KeyKind.function;
    if (kModifierKeys.has(key)) return KeyKind.modifier;
    return KeyKind.other;
  }

  // The characters of the keys whose key events say what they type.
  const kKeyCharacters = Object.freeze({Enter: 13, Escape: 27, Backspace: 8, Tab: 9, Delete: 127});

  // What the key of `event` types, as keydown can tell: a code point, -1 for a key that
  // types nothing, or undefined for a key whose text the browser hands to beforeinput, or
  // not at all (Ctrl+key).
  function typedAtKeyDown(key, kind) {
    if (key in kKeyCharacters) return kKeyCharacters[key];
    if (kind !== KeyKind.other) return -1;
    return undefined;
  }

  // A key that names a character of its own, one code point: a letter, a digit, Space.
  function isCharacterKey(key) {
    return key.length > 0 && key.length === String.fromCodePoint(key.codePointAt(0)).length;
  }

  // The modifiers of the last key pressed, for the text it types.
  let textModifiers = {ctrl: false, alt: false};

  function onKeyDown(event) {
    // The box's own keys: Enter and Escape dismiss it.
    if (errorBox.open) return;
    // The explorer's keys are its own: text typed into its fields, the choice of its map,
    // its buttons and its table's scrolling; none of them runs an orbit.
    if (explorer.contains(event.target)) return;
    // A key of the input method's composition: what it composes comes at its end.
    if (event.isComposing || event.keyCode === 229) return;
    const key = event.key;
    if (event.target instanceof HTMLButtonElement && (key === 'Enter' || key === ' ')) {
      return;  // presses the control that has the focus
    }
    const kind = keyKind(key);
    // Cmd+key belongs to the browser, as Alt+key does.
    const ctrl = event.ctrlKey;
    const alt = event.altKey || event.metaKey;
    textModifiers = {ctrl, alt};
    const typed = typedAtKeyDown(key, kind);
    // Ctrl+key types no text the browser hands on: the key goes over as it is named, and the
    // program says what Ctrl typed with it, if anything. Ctrl with Alt is AltGr on some
    // systems: its text comes as text.
    if (typed === undefined && ctrl && !alt && isCharacterKey(key) &&
        runStroke(kind, key.codePointAt(0), ctrl, alt, true) !== KeyOutcome.notACharacter) {
      if (event.target !== keyField) keyField.focus({preventScroll: true});
      event.preventDefault();  // no browser shortcut besides
      return;
    }
    if (typed === undefined) {
      // Text to come. Typed while a control or the page itself has the focus, the key field
      // takes it, as the focus moves before the browser hands the text on. The text goes
      // where the selection is, which a click can leave elsewhere (a click on the error box's
      // OK leaves it on what was under the box), so it is put into the field too. Alt+key's
      // text is the browser's, and stays where it is.
      if (alt && !ctrl) return;
      if (event.target !== keyField) keyField.focus({preventScroll: true});
      keyField.setSelectionRange(0, 0);
      return;
    }
    if (runStroke(kind, typed, ctrl, alt) === KeyOutcome.notACharacter) return;
    if (event.target !== keyField) keyField.focus({preventScroll: true});
    event.preventDefault();  // no line break, deletion or browser shortcut besides
  }

  function onBeforeInput(event) {
    if (event.inputType === 'insertCompositionText') return;  // counted when it ends
    event.preventDefault();  // the field stays empty
    if (event.inputType !== 'insertText' || !event.data) return;
    for (const character of event.data) {
      runStroke(KeyKind.other, character.codePointAt(0), textModifiers.ctrl, textModifiers.alt);
    }
  }

  function onCompositionEnd(event) {
    keyField.value = '';
    for (const character of event.data || '') {
      runStroke(KeyKind.other, character.codePointAt(0), false, false);
    }
  }

  // --- Controls -------------------------------------------------------------------------

  function download(blob, name) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    // The browser has the bytes once the download started; a minute is plenty for that.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // A tap on Run, a click, or Enter or Space while it has the focus (the browser turns each
  // into one click, and a tap into no key event) types one Enter: the same character, key
  // policy and run as the Enter key. The focus stays on the button, so no on-screen keyboard
  // comes up.
  runButton.addEventListener('click', () => {
    strokeFromRun = true;
    try {
      runStroke(KeyKind.other, kKeyCharacters.Enter, false, false);
    } finally {
      strokeFromRun = false;
    }
  });

  element('save-trace').addEventListener('click', () => {
    download(new Blob([trace.view()], {type: 'text/plain'}), 'orbits-trace.txt');
  });
  // The table orbits-trace --format csv writes for the same keys: the program makes it
  // (saveTable).
  element('save-csv').addEventListener('click', () => Module._orbits_form_save_table());

  // --- The explorer ------------------------------------------------------------------------
  // The page hands the program what its fields hold and shows what comes back: the program
  // reads the map, the start and the steps, runs the orbit, and makes the table, its words
  // and the CSV.

  // Rows enough to read a run's every step up to where the orbits part, few enough that the
  // page builds them at once: the rest is in the saved CSV (the program says so).
  const kExplorerRows = 1000;

  // A run asked for while one is under way is not queued. Explore stays enabled meanwhile: a
  // disabled button loses the focus, and a key typed next would then run an orbit.
  let exploring = false;

  element('explorer-form').addEventListener('submit', (event) => {
    event.preventDefault();
    if (exploring) return;
    exploring = true;
    explorer.setAttribute('aria-busy', 'true');
    explorerError.hidden = true;
    explorerWords.textContent = 'Exploring…';
    // Said before a long run starts: the words are drawn on the next frame, then it runs.
    requestAnimationFrame(() => setTimeout(() => {
      try {
        Module._orbits_form_explore(kExplorerRows);
      } finally {
        exploring = false;
        explorer.removeAttribute('aria-busy');
        explorations++;
      }
    }));
  });

  saveExplorerCsv.addEventListener('click', () => Module._orbits_form_save_explorer_table());

  function showExploration({error, words, picture, header, rows, markedRow}) {
    explorerError.textContent = error;
    explorerError.hidden = !error;
    explorerWords.textContent = words;
    explorerPicture.hidden = explorerTableView.hidden = saveExplorerCsv.disabled = !!error;
    if (error) return;
    if (picture) {
      explorerPicture.width = picture.width;
      explorerPicture.height = picture.height;
      explorerPicture.getContext('2d').putImageData(picture, 0, 0);
      fitCanvas();
    }
    const headRow = document.createElement('tr');
    for (const name of header) {
      const cell = headRow.appendChild(document.createElement('th'));
      cell.scope = 'col';
      cell.textContent = name;
    }
    const body = document.createDocumentFragment();
    rows.forEach((cells, index) => {
      const row = body.appendChild(document.createElement('tr'));
      if (cells.length === 0) {
        const gap = row.appendChild(document.createElement('td'));
        gap.colSpan = header.length;
        gap.textContent = '…';
        return;
      }
      if (index === markedRow) row.className = 'departure';
      for (const text of cells) row.appendChild(document.createElement('td')).textContent = text;
    });
    const table = element('explorer-table');
    table.tHead.replaceChildren(headRow);
    table.tBodies[0].replaceChildren(body);
    explorerTableView.scrollTop = 0;
  }

  // The canvas as a PNG file. The browser may give no image, at once or never (it has been
  // seen in Chromium): then the picture is taken the other way the browser offers, and when
  // that gives none either, the page says so rather than saving nothing in silence.
  const kImageWait = 5000;  // ms; a PNG of the largest canvas takes far less

  function savePictureFromDataUrl() {
    let url = '';
    try {
      url = canvas.toDataURL('image/png');
    } catch (error) {
      url = '';
    }
    const comma = url.indexOf(',');
    if (!url.startsWith('data:image/png;base64,') || comma < 0) {
      showNotice('The picture could not be saved: the browser gave no image of it. ' +
                 'Try again, or save the trace instead.');
      return;
    }
    const binary = atob(url.slice(comma + 1));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    download(new Blob([bytes], {type: 'image/png'}), 'orbits.png');
  }

  savePicture.addEventListener('click', () => {
    notice.hidden = true;
    let answered = false;
    const timer = setTimeout(() => {
      answered = true;
      savePictureFromDataUrl();
    }, kImageWait);
    const take = (blob) => {
      if (answered) return;
      answered = true;
      clearTimeout(timer);
      if (blob && blob.size > 0) {
        download(blob, 'orbits.png');
      } else {
        savePictureFromDataUrl();
      }
    };
    try {
      canvas.toBlob(take, 'image/png');
    } catch (error) {
      take(null);
    }
  });
  errorBox.addEventListener('close', errorBoxClosed);

  // The canvas keeps its size in device pixels; its size on the page follows the device
  // pixel ratio (which zooming changes), so that one canvas pixel stays one screen pixel.
  // Where the page later has less room than that (a phone turned, a window made smaller), the
  // stylesheet shows it scaled down rather than let the page scroll sideways.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    canvas.style.width = `${formWidth / ratio}px`;
    consolePanel.style.height = `${formHeight / ratio}px`;
    explorer.style.width = `${formWidth / ratio}px`;
    explorerPicture.style.width = `${explorerPicture.width / ratio}px`;
  }

  // The room for the canvas, in device pixels, as the page starts: the viewport less the
  // page's margins on either side, and less the header above the canvas (measured with each
  // text the status line will show, the tallest counting: `statusTexts` are the program's
  // words in it). The canvas may reach down to the viewport's bottom edge: the page may
  // scroll down to what is below it, never sideways. Measured with the program's part of the
  // page laid out around an empty canvas.
  function room(statusTexts) {
    const program = element('program');
    program.hidden = false;
    const shownStatus = status.textContent;
    let top = 0;
    for (const words of statusTexts) {
      status.textContent = statusText(words);
      top = Math.max(top, canvas.getBoundingClientRect().top + window.scrollY);
    }
    status.textContent = shownStatus;
    const left = canvas.getBoundingClientRect().left + window.scrollX;
    program.hidden = true;
    const view = document.documentElement;
    const ratio = window.devicePixelRatio || 1;
    return [Math.max(0, Math.floor((view.clientWidth - 2 * left) * ratio)),
            Math.max(0, Math.floor((view.clientHeight - top) * ratio))];
  }
  // --- What the program calls (page_library.js) -------------------------------------------

  Module.orbitsPage = {
    // The trace; tests replace its append to stand in for a browser out of memory.
    trace,

    room,

    writeTrace(bytes) {
      try {
        trace.append(bytes);
        return 0;
      } catch (error) {
        if (error instanceof RangeError) return -1;
        throw error;
      }
    },

    keyNumbers(kinds, outcomes) {
      KeyKind = Object.freeze(kinds);
      KeyOutcome = Object.freeze(outcomes);
    },

    showForm(width, height) {
      formWidth = canvas.width = width;
      formHeight = canvas.height = height;
      fitCanvas();
      window.addEventListener('resize', fitCanvas);
      document.addEventListener('keydown', onKeyDown);
      keyField.addEventListener('beforeinput', onBeforeInput);
      keyField.addEventListener('compositionend', onCompositionEnd);
      element('program').hidden = false;
      keyField.focus({preventScroll: true});
      requestFrame();
    },

    putPicture(rgba, width, height) {
      context.putImageData(new ImageData(rgba, width, height), 0, 0);
    },

    // What the picture shows, in words: the canvas's text alternative, and said aloud by a
    // screen reader once per frame, so that keys typed ahead are not all read out.
    setPictureText(text) {
      if (pictureText.textContent === text) return;
      pictureText.textContent = text;
      canvas.setAttribute('aria-label', text);
    },

    setStatusText(text) {
      programStatus = text;
    },

    saveTable(bytes) {
      download(new Blob([bytes], {type: 'text/csv'}), 'orbits.csv');
    },

    showExplorer(maps) {
      const choice = element('explorer-map');
      for (const name of maps) choice.add(new Option(name, name));
      explorer.hidden = false;
    },

    explorerInput(field) {
      return [element('explorer-map').value, element('explorer-start').value,
              element('explorer-steps').value][field];
    },

    showExploration,

    saveExplorerTable(bytes) {
      download(new Blob([bytes], {type: 'text/csv'}), 'orbits-explorer.csv');
    },

    fillBackground(left, top, width, height) {
      context.fillStyle = 'ButtonFace';
      context.fillRect(left, top, width, height);
    },

    showError(title, text) {
      element('error-title').textContent = title;
      element('error-text').textContent = text;
      focusAfterBox = strokeFromRun ? runButton : keyField;
      programHasBox = true;
      errorBox.showModal();
      updateStatus();
    },

    setIcon(rgba, width, height) {
      const icon = document.createElement('canvas');
      icon.width = width;
      icon.height = height;
      icon.getContext('2d').putImageData(new ImageData(rgba, width, height), 0, 0);
      element('icon').href = icon.toDataURL('image/png');
    },
  };

  Module.onAbort = (what) => showProblem(`orbits stopped: ${what}`);
})();
