// The page: a console for one run of the program at a time, run in a
// worker (worker.js); the five files it keeps in the browser (store.js);
// and the picture of the last complete run (picture.js).
(() => {
  const consoleView = new TabfuncConsole(document.getElementById('console'));
  const stopButton = document.getElementById('stop');
  const againButton = document.getElementById('again');
  const downloadConsole = document.getElementById('download-console');
  const clearButton = document.getElementById('clear');
  const statusText = document.getElementById('status');
  const fileList = document.getElementById('files');
  const figure = document.getElementById('picture');
  const pictureNote = document.getElementById('picture-note');
  const panels = document.getElementById('panels');
  const report = document.getElementById('report');
  const shown = document.getElementById('shown');
  let worker = null;
  let drawn = null; // the picture's charts and its zoom

  function say(text) {
    statusText.textContent = text;
  }

  function setRunning(running) {
    stopButton.disabled = !running;
    againButton.disabled = running;
    clearButton.disabled = running;
  }

  function start() {
    consoleView.clear();
    downloadConsole.disabled = false;
    setRunning(true);
    say('Running.');
    worker = new Worker('worker.js');
    worker.onmessage = ({ data }) => {
      switch (data.type) {
        case 'out':
          consoleView.writeBytes(data.fd, data.bytes);
          break;
        case 'prompt':
          consoleView.ask((text) => worker.postMessage({ type: 'answer', text }));
          say('Waiting for your answer.');
          break;
        case 'exit':
          finish(`The run ended with exit status ${data.status}.`);
          if (data.status === 0) say(`The run ended with exit status 0; drawing the picture.`);
          break;
        case 'picture':
          showPicture(data.picture, data.report);
          say('The run ended with exit status 0; the picture is drawn.');
          break;
        case 'no-picture':
          pictureNote.textContent = `No picture: ${data.message.trim()}`;
          say('The run ended with exit status 0; it has no picture.');
          break;
        case 'failed':
          consoleView.write(`The page could not run the program: ${data.message}\n`, 'error');
          finish('The run could not be made.');
          break;
      }
    };
    worker.postMessage({ type: 'run' });
  }

  function finish(text) {
    consoleView.flush();
    consoleView.endInput();
    setRunning(false);
    say(text);
    listFiles();
    againButton.focus();
  }

  stopButton.addEventListener('click', () => {
    if (worker) worker.terminate();
    worker = null;
    consoleView.write('\n[stopped]\n', 'error');
    finish('Stopped: the files are as the run had left them when it last asked or ended.');
  });
  againButton.addEventListener('click', start);
  downloadConsole.addEventListener('click', () => save(consoleView.blob(), 'console.txt'));
  clearButton.addEventListener('click', async () => {
    await TabfuncStore.clear();
    await listFiles();
    say('The files are cleared.');
  });

  function save(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  async function listFiles() {
    const files = await TabfuncStore.loadAll();
    fileList.replaceChildren();
    if (files.size === 0) {
      const item = document.createElement('li');
      item.textContent = 'No files yet.';
      fileList.append(item);
    }
    for (const name of TabfuncStore.names) {
      if (!files.has(name)) continue;
      const blob = files.get(name);
      const item = document.createElement('li');
      item.append(`${name}, ${blob.size.toLocaleString('en')} bytes`);
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = `Download ${name}`;
      button.addEventListener('click', () => save(blob, name));
      item.append(button);
      fileList.append(item);
    }
  }

  function showPicture(picture, text) {
    figure.hidden = false;
    pictureNote.textContent = '';
    report.textContent = text;
    const width = Math.max(320, Math.min(1200, panels.clientWidth || 1200));
    if (drawn) for (const chart of drawn.charts) chart.destroy();
    drawn = TabfuncPicture.draw(panels, picture, width, (min, max) => {
      shown.textContent = `Shown: x from ${min.toPrecision(6)} to ${max.toPrecision(6)}.`;
    });
  }
  document.getElementById('zoom-in').addEventListener('click', () => drawn && drawn.zoom(0.5));
  document.getElementById('zoom-out').addEventListener('click', () => drawn && drawn.zoom(2));
  document.getElementById('zoom-reset').addEventListener('click', () => drawn && drawn.zoom(1, true));

  // Every asset is cached once loaded, so that the page also opens without
  // a network.
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});

  listFiles();
  start();
})();
