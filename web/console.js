// The page's console: the program's output as it writes it, the answers
// typed where it asks for them, as a terminal shows both. A listing of
// millions of lines shows its beginning and its end, with how much lies
// between; the whole text is kept for a download.
self.TabfuncConsole = class {
  // The beginning and the end shown of a long text, in characters.
  static shownHead = 200000;
  static shownTail = 100000;

  constructor(element) {
    this.element = element;
    this.clear();
  }

  clear() {
    this.chunks = []; // the whole text, in pieces, for the download
    this.pending = []; // [kind, text] not yet shown
    this.headChars = 0;
    this.tailChars = 0;
    this.tailMode = false; // the beginning is full: the rest is the end
    this.omittedChars = 0;
    this.omittedLines = 0;
    this.input = null;
    this.decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
    this.headPart = document.createElement('span');
    this.omitted = document.createElement('span');
    this.omitted.className = 'omitted';
    this.tailPart = document.createElement('span');
    this.element.replaceChildren(this.headPart, this.omitted, this.tailPart);
    this.scheduled = false;
  }

  // Text of the program's output ('out'), of its standard error ('error')
  // or typed ('answer'), in the order it came.
  write(text, kind) {
    if (text === '') return;
    this.chunks.push(text);
    this.pending.push([kind, text]);
    if (kind === 'out') this.schedule();
    else this.flush();
  }

  writeBytes(fd, bytes) {
    const text = this.decoders[fd].decode(bytes, { stream: true });
    this.write(text, fd === 2 ? 'error' : 'out');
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
    for (const [kind, text] of this.pending) this.place(kind, text);
    this.pending = [];
    this.omitted.textContent =
      this.omittedChars > 0
        ? `\n[… ${this.omittedChars} characters (${this.omittedLines} lines) not shown here: ` +
          "download the console's text for all of it …]\n"
        : '';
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
    append(this.tailPart, kind, text);
    this.tailChars += text.length;
    // What falls out of the end's window is counted, not kept on the page.
    while (this.tailChars > TabfuncConsole.shownTail) {
      const first = this.tailPart.firstChild;
      const own = first.textContent;
      const excess = this.tailChars - TabfuncConsole.shownTail;
      const cut = own.length <= excess ? own : own.slice(0, excess);
      this.omittedChars += cut.length;
      this.omittedLines += cut.split('\n').length - 1;
      this.tailChars -= cut.length;
      if (cut === own) first.remove();
      else first.textContent = own.slice(cut.length);
    }
  }

  // An answer field after the prompt just written; `onAnswer(text)` once
  // Enter is pressed, after the answer is echoed as a terminal echoes it.
  ask(onAnswer) {
    this.flush();
    const input = document.createElement('input');
    input.type = 'text';
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.setAttribute('aria-label', this.lastPrompt() || 'the answer');
    input.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter') return;
      event.preventDefault();
      const text = input.value;
      this.endInput();
      this.write(text + '\n', 'answer');
      onAnswer(text);
    });
    this.element.append(input);
    this.input = input;
    input.focus();
  }

  // The last line's words, which name what is asked.
  lastPrompt() {
    const text = this.element.textContent;
    return text.slice(text.lastIndexOf('\n') + 1).trim();
  }

  endInput() {
    if (this.input) this.input.remove();
    this.input = null;
  }

  // All of the text, answers and messages included.
  blob() {
    return new Blob(this.chunks, { type: 'text/plain' });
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
