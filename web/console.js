// The page's console: the program's output as it writes it, and one line
// where the user types, as a terminal has: every line typed or pasted goes
// to the program's input at once, whether it asks yet or not, and is
// echoed where it was typed. A listing of
// millions of lines shows its beginning and its end, with how much lies
// between. The whole text is kept for a download: a run's worker keeps it
// (its transcript) and sends only what is shown, and the console keeps
// what is written after that or without a worker.
self.TabfuncConsole = class {
  // The beginning and the end shown of a long text, in characters.
  static shownHead = 100000;
  static shownTail = 50000;
  static shown = { head: this.shownHead, tail: this.shownTail };

  // `newest`: a live region that is told only what came since it was last
  // told, summed up where that is long, not the whole console.
  constructor(element, newest) {
    this.element = element;
    this.newest = newest;
    this.clear();
  }

  // What came since the last time, for the live region: its last lines,
  // or how many lines there were and the last of them.
  announce() {
    if (!this.newest) return;
    const lines = this.since.split('\n').map((line) => line.trim()).filter((line) => line !== '');
    const count = this.sinceLines;
    this.since = '';
    this.sinceLines = 0;
    if (lines.length === 0) return;
    this.newest.textContent =
      count <= 3 ? lines.join('. ') : `${count} lines, the last: ${lines[lines.length - 1]}`;
  }

  clear() {
    this.generation = (this.generation || 0) + 1; // which text the console shows
    this.transcript = null; // a Blob of the text up to `chunks`, if any
    this.keeping = true; // whether what is written is kept in `chunks`
    this.wholeKept = true; // whether all of the text is kept, or only what is shown
    this.chunks = []; // the text (after the transcript), in pieces
    this.pending = []; // [kind, text] not yet shown
    this.headChars = 0;
    this.tailMode = false; // the beginning is full: the rest is the end
    this.tail = []; // the end shown: [kind, text], at most shownTail characters
    this.tailChars = 0;
    this.tailChanged = false;
    this.omittedChars = 0;
    this.omittedLines = 0;
    this.since = ''; // what the live region has not been told, its end
    this.sinceLines = 0; // and how many lines with words it holds
    this.input = null;
    this.decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
    this.headPart = document.createElement('span');
    // The omitted count and the end are blocks of their own, so that a
    // change to them lays out again only them, not the beginning.
    this.omitted = document.createElement('div');
    this.omitted.className = 'omitted';
    this.tailPart = document.createElement('div');
    this.element.replaceChildren(this.headPart, this.omitted, this.tailPart);
    this.scheduled = false;
  }

  // Text of the program's output ('out'), of its standard error ('error')
  // or typed ('answer'), in the order it came.
  write(text, kind) {
    if (text === '') return;
    if (this.keeping) this.chunks.push(text);
    if (kind !== 'answer') {
      this.since = (this.since + text).slice(-4096);
      for (const line of text.split('\n')) if (line.trim() !== '') ++this.sinceLines;
    }
    this.pending.push([kind, text]);
    if (kind === 'out') this.schedule();
    else this.flush();
  }

  // The program's output as a run's worker sends it: `skipped` counts
  // the characters and line ends of output it left out before `bytes`
  // (never fewer than the end shown, so all of them fall where the
  // console shows nothing).
  writeBytes(fd, bytes, skipped = { units: 0, lines: 0 }) {
    if (skipped.units > 0) {
      this.pending.push(['skip', skipped]);
      this.sinceLines += skipped.lines;
    }
    const text = this.decoders[fd].decode(bytes, { stream: true });
    this.write(text, fd === 2 ? 'error' : 'out');
  }

  // A run's worker keeps the whole text in a file from now on, what came
  // before included: the console keeps none of it.
  fromWorker() {
    this.keeping = false;
    this.chunks = [];
  }

  // The whole text so far, from a run's worker: the console keeps what
  // comes after it.
  useTranscript(blob) {
    this.transcript = blob;
    this.chunks = [];
    this.keeping = true;
  }

  // The run's worker could not keep the whole text (the storage had no
  // room for it beside the files): what the console shows is all there is.
  notKept() {
    this.wholeKept = false;
    this.transcript = null;
    this.chunks = [];
    this.keeping = false;
    if (this.tailMode) this.tailChanged = true; // the words of what is not shown
    this.schedule();
  }

  // A stopped run's worker is gone: the console keeps what comes after,
  // and `keepBefore(blob)` puts the text the worker had kept before it.
  keepAgain() {
    this.keeping = true;
  }

  keepBefore(blob) {
    this.transcript = blob;
  }

  // A text kept earlier, shown as the run showed it: read a piece at a
  // time through the window a run's worker sends its output through, so
  // that a long one is never in memory whole. It is the text the download
  // gives.
  async showBlob(blob) {
    const { OutputWindow, counts } = TabfuncConsoleFeed;
    // Cleared meanwhile (another run shown): nothing more of this one.
    const shown = this.generation;
    const feed = OutputWindow.forConsole(
      TabfuncConsole.shown,
      (fd, bytes, skipped) => this.generation === shown && this.writeBytes(fd, bytes, skipped),
      Infinity,
    );
    const reader = blob.stream().getReader();
    for (let part = await reader.read(); !part.done; part = await reader.read()) {
      const c = counts(part.value);
      feed.write(1, part.value, c.units, c.lines);
    }
    feed.flush();
    if (this.generation === shown) this.useTranscript(blob);
  }

  // A text kept as a console showed it, where the whole text gave way: at
  // most the beginning and end shown and the line between, shown as it is,
  // not cut again.
  async showAsShown(blob) {
    const text = await blob.text();
    this.notKept();
    append(this.headPart, 'out', text);
  }

  // Whether the whole text is the worker's transcript alone.
  onlyTranscript() {
    return this.transcript !== null && this.chunks.length === 0;
  }

  // The page is updated once a frame at most, so that a long listing costs
  // it one update per frame, not one per piece.
  schedule() {
    if (this.scheduled) return;
    this.scheduled = true;
    requestAnimationFrame(() => this.flush());
  }

  flush() {
    this.scheduled = false;
    // Pieces of one kind in a row are placed as one.
    let i = 0;
    while (i < this.pending.length) {
      const kind = this.pending[i][0];
      if (kind === 'skip') {
        this.skip(this.pending[i][1]);
        ++i;
        continue;
      }
      let j = i;
      while (j < this.pending.length && this.pending[j][0] === kind) ++j;
      this.place(kind, this.pending.slice(i, j).map((piece) => piece[1]).join(''));
      i = j;
    }
    this.pending = [];
    if (this.tailChanged) {
      this.tailChanged = false;
      this.tailPart.replaceChildren();
      for (const [kind, text] of this.tail) append(this.tailPart, kind, text);
      // Words only where something is left out: a text a little longer
      // than the beginning shown is shown whole.
      this.omitted.textContent =
        this.omittedChars === 0
          ? ''
          : `\n[… ${this.omittedChars} characters (${this.omittedLines} lines) not shown here: ` +
            (this.wholeKept
              ? "download the console's text for all of it …]\n"
              : "the browser's storage had no room to keep them beside the files …]\n");
    }
    this.element.scrollTop = this.element.scrollHeight;
  }

  place(kind, text) {
    if (!this.tailMode) {
      const room = TabfuncConsole.shownHead - this.headChars;
      if (text.length <= room) {
        append(this.headPart, kind, text);
        this.headChars += text.length;
        return;
      }
      append(this.headPart, kind, text.slice(0, room));
      this.headChars += room;
      text = text.slice(room);
      this.tailMode = true;
    }
    // What falls out of the end's window is counted, never put on the page.
    const last = this.tail[this.tail.length - 1];
    if (last && last[0] === kind) last[1] += text;
    else this.tail.push([kind, text]);
    this.tailChars += text.length;
    while (this.tailChars > TabfuncConsole.shownTail) {
      const first = this.tail[0];
      const cut = Math.min(first[1].length, this.tailChars - TabfuncConsole.shownTail);
      this.omit(first[1], cut);
      this.tailChars -= cut;
      if (cut === first[1].length) this.tail.shift();
      else first[1] = first[1].slice(cut);
    }
    this.tailChanged = true;
  }

  // Text left out: it and the whole end shown so far are not shown.
  skip({ units, lines }) {
    this.tailMode = true;
    for (const [, text] of this.tail) this.omit(text, text.length);
    this.tail = [];
    this.tailChars = 0;
    this.omittedChars += units;
    this.omittedLines += lines;
    this.tailChanged = true;
  }

  // Counts the first `size` characters of `text` as not shown.
  omit(text, size) {
    this.omittedChars += size;
    for (let at = text.indexOf('\n'); at >= 0 && at < size; at = text.indexOf('\n', at + 1)) ++this.omittedLines;
  }

  // The line to type into, for the whole run: `onLine(text)` for each
  // line, the Enter of an empty one included; a paste of several lines is
  // as many lines, the last one left to finish.
  open(onLine) {
    this.endInput();
    const input = document.createElement('input');
    input.type = 'text';
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.setAttribute('aria-label', 'the program’s input');
    const send = (this.send = (text) => {
      this.write(text + '\n', 'answer');
      input.removeAttribute('data-waiting');
      onLine(text);
    });
    input.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter') return;
      event.preventDefault();
      const text = input.value;
      input.value = '';
      send(text);
    });
    input.addEventListener('paste', (event) => {
      const pasted = event.clipboardData ? event.clipboardData.getData('text') : '';
      if (!pasted.includes('\n')) return;
      event.preventDefault();
      const lines = (input.value + pasted).replace(/\r\n?/g, '\n').split('\n');
      input.value = lines.pop();
      for (const line of lines) send(line);
    });
    this.element.append(input);
    this.input = input;
    input.focus();
  }

  // A line typed for the user, as if typed: echoed and handed on.
  type(text) {
    if (this.input && this.send) this.send(text);
  }

  // The program waits for a line: the field is named by its question.
  waiting() {
    this.flush();
    this.announce();
    if (!this.input) return;
    this.input.setAttribute('aria-label', this.lastPrompt() || 'the program’s input');
    this.input.setAttribute('data-waiting', 'true');
  }

  // The last line with words, which name what is asked (the menu's prompt
  // ends with its line end).
  lastPrompt() {
    const lines = this.element.textContent.split('\n');
    while (lines.length > 0 && lines[lines.length - 1].trim() === '') lines.pop();
    return lines.length > 0 ? lines[lines.length - 1].trim() : '';
  }

  endInput() {
    if (this.input) this.input.remove();
    this.input = null;
  }

  // All of the text, answers and messages included; where it could not be
  // kept, what is shown.
  blob() {
    if (!this.wholeKept) {
      this.flush();
      return new Blob([this.element.textContent], { type: 'text/plain' });
    }
    return new Blob(this.transcript ? [this.transcript, ...this.chunks] : this.chunks, { type: 'text/plain' });
  }
};

// Adds text to a part of the console: output joins the text before it,
// a message or an answer is a span of its own, styled.
function append(part, kind, text) {
  if (kind === 'out') {
    if (part.lastChild && part.lastChild.nodeType === Node.TEXT_NODE) part.lastChild.appendData(text);
    else part.append(document.createTextNode(text));
    return;
  }
  const span = document.createElement('span');
  span.className = kind;
  span.textContent = text;
  part.append(span);
}
