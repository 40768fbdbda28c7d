// page.js: starts the game in the page: the browser's checks, the query's options, the loading bar,
// sound on the first touch, quiet while the page is hidden, a failed save, full screen and the offline copy.
'use strict';
(function () {
  // The command line's options a page address may give (?screen=SampleScene&bot=600&speed=4&seed=9),
  // each with the values it takes. Nothing else reaches the game: no paths, no other service's address.
  const kOptions = [
    ['screen', /^[A-Za-z][A-Za-z0-9_]{0,63}$/],
    ['seed', /^\d{1,10}$/],
    ['bot', /^\d{1,6}$/],
    ['bot-careless', /^\d{1,6}$/],
    ['human', /^\d{1,6}$/],
    ['keys', null],
    ['speed', /^\d{1,2}(\.\d{1,4})?$/],
    ['seconds', /^\d{1,7}(\.\d{1,3})?$/],
    ['signed-out', null],  // a flag: ?signed-out, ?signed-out=1 or ?signed-out=true
  ];
  // The threaded build needs SharedArrayBuffer, which a browser gives only to a cross-origin isolated page.
  const kNeedsThreads = true;

  const page = (window.ropeguardPage = { arguments: [], dropped: [], notices: [], firstFrameMs: null });
  const canvas = document.getElementById('canvas');

  function ArgumentsFromQuery(search) {
    const query = new URLSearchParams(search);
    const args = [];
    const dropped = new Set();
    for (const name of query.keys()) if (!kOptions.some(([known]) => known === name)) dropped.add(name);
    for (const [name, values] of kOptions) {
      if (!query.has(name)) continue;
      const value = query.getAll(name).pop();  // a later one of the same name wins, as on the command line
      if (values === null) {
        if (['', '1', 'true'].includes(value)) args.push('--' + name);
        else dropped.add(name);
      } else if (values.test(value)) {
        args.push('--' + name, value);
      } else {
        dropped.add(name);
      }
    }
    return { args, dropped: [...dropped] };
  }

  function MissingFeature() {
    if (typeof WebAssembly !== 'object') return 'This browser cannot run WebAssembly, which the game is built in.';
    const probe = document.createElement('canvas').getContext('webgl');
    if (!probe) {
      return 'This browser has no WebGL, which the game draws with. ' +
        'Turn on hardware acceleration in the browser\u2019s settings, or open the game in another browser.';
    }
    const lose = probe.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    if (kNeedsThreads && window.crossOriginIsolated !== true) {
      if (typeof SharedArrayBuffer === 'undefined' && window.crossOriginIsolated === undefined)
        return 'This browser cannot share memory between threads (SharedArrayBuffer), which the game needs. ' +
          'Open it in an up-to-date browser.';
      return 'The game needs threads, which a browser gives only to a cross-origin isolated page: the server ' +
        'must send \u201cCross-Origin-Opener-Policy: same-origin\u201d and ' +
        '\u201cCross-Origin-Embedder-Policy: require-corp\u201d, over HTTPS or from this machine.';
    }
    return null;
  }

  function ShowProblem(text) {
    console.error(text);
    document.getElementById('problem-text').textContent = text;
    document.getElementById('problem').hidden = false;
    document.getElementById('loading').hidden = true;
  }

  // A save that did not reach the browser's storage stays on the page until one does again.
  function ShowSavesFailed(event) {
    const text = 'Saves not kept in the browser: ' + event.detail;
    page.notices.push(text);
    const notice = document.getElementById('notice');
    notice.textContent = text;
    notice.hidden = false;
  }
  window.addEventListener('ropeguard-saves-failed', ShowSavesFailed);
  window.addEventListener('ropeguard-saves-kept', () => { document.getElementById('notice').hidden = true; });

  // The loading bar: the code's bytes and the assets' bytes together.
  const progress = { code: [0, 0], data: [0, 0] };
  function ShowProgress() {
    const loaded = progress.code[0] + progress.data[0];
    const total = progress.code[1] + progress.data[1];
    const share = total > 0 ? Math.min(loaded / total, 1) : 0;
    document.getElementById('fill').style.width = (share * 100).toFixed(1) + '%';
    if (total > 0) document.getElementById('status').textContent =
      'Loading\u2026 ' + (loaded / 1048576).toFixed(1) + ' of ' + (Math.max(total, loaded) / 1048576).toFixed(1) + ' MB';
  }

  function SetStatus(text) {
    const bytes = /\((\d+)\/(\d+)\)/.exec(text || '');
    if (bytes) {
      progress.data = [Number(bytes[1]), Number(bytes[2])];
      ShowProgress();
    } else if (text && !/^Running/.test(text)) {
      document.getElementById('status').textContent = text;
    }
  }

  // The code is fetched here rather than by the runtime so that its bytes move the bar; it still compiles
  // while it streams in.
  async function LoadCode(url, imports) {
    const response = await fetch(url, { credentials: 'same-origin' });
    if (!response.ok) throw new Error(url + ' answered ' + response.status);
    const length = Number(response.headers.get('Content-Length')) || 0;
    // A compressed download's length is its compressed one; the code's own is about three times that.
    progress.code[1] = response.headers.get('Content-Encoding') ? length * 3 : length;
    let counted = response;
    if (response.body && typeof ReadableStream === 'function') {
      const reader = response.body.getReader();
      const stream = new ReadableStream({
        async pull(controller) {
          const { done, value } = await reader.read();
          if (done) {
            progress.code[1] = progress.code[0];
            ShowProgress();
            controller.close();
            return;
          }
          progress.code[0] += value.byteLength;
          progress.code[1] = Math.max(progress.code[1], progress.code[0]);
          ShowProgress();
          controller.enqueue(value);
        },
      });
      counted = new Response(stream, { headers: { 'Content-Type': 'application/wasm' } });
    }
    if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(counted, imports);
    return WebAssembly.instantiate(await counted.arrayBuffer(), imports);
  }

  // The game's window says when its first frame is on screen: the loading card goes then (or soon
  // after the first screen, whatever the window says).
  function HideLoading() {
    const loading = document.getElementById('loading');
    if (loading.classList.contains('done')) return;
    loading.classList.add('done');
    setTimeout(() => { loading.hidden = true; }, 400);
  }
  function OnLogLine(text) {
    if (page.firstFrameMs === null && text === 'First frame presented') {
      page.firstFrameMs = performance.now();
      HideLoading();
    } else if (text.startsWith('Screen loaded: ')) {
      setTimeout(HideLoading, 2000);
      // The control is offered on the main menu only: in a battle a corner of the screen is the game's.
      document.body.classList.toggle('on-menu', text === 'Screen loaded: MainMenu');
    }
  }

  // Sound: a browser starts an audio context suspended until the player touches the page.
  function AudioContextOfGame() {
    return window.Module && Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext : null;
  }
  page.soundState = () => { const context = AudioContextOfGame(); return context ? context.state : 'none'; };
  let hiddenByPage = false;
  function UnlockSound() {
    const context = AudioContextOfGame();
    if (!context || document.hidden) return;
    if (context.state === 'suspended') context.resume().catch(() => {});
  }
  for (const type of ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown', 'click'])
    window.addEventListener(type, UnlockSound, { capture: true, passive: true });
  // The sound's state in the console ("Sound: suspended", "Sound: running"), for whoever reads it.
  function WatchSound() {
    const context = AudioContextOfGame();
    if (!context) return void setTimeout(WatchSound, 250);
    console.log('Sound: ' + context.state);
    context.addEventListener('statechange', () => console.log('Sound: ' + context.state));
  }

  // A phone's app switch hides the page: the game pauses its battle itself; the page stops the sound.
  document.addEventListener('visibilitychange', () => {
    const context = AudioContextOfGame();
    if (!context) return;
    if (document.hidden && context.state === 'running') {
      hiddenByPage = true;
      context.suspend().catch(() => {});
    } else if (!document.hidden && hiddenByPage) {
      hiddenByPage = false;
      context.resume().catch(() => {});
    }
  });

  // Touch plays the game: the page itself never scrolls, zooms, selects or opens a menu.
  const stop = (event) => event.preventDefault();
  document.addEventListener('touchmove', stop, { passive: false });
  for (const type of ['gesturestart', 'contextmenu', 'selectstart', 'dblclick', 'dragstart'])
    document.addEventListener(type, stop);

  function SetUpFullscreen() {
    const button = document.getElementById('fullscreen');
    const stage = document.getElementById('stage');
    const request = stage.requestFullscreen || stage.webkitRequestFullscreen;
    const installed = matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;
    if (!request || installed || !(document.fullscreenEnabled || document.webkitFullscreenEnabled)) return;
    button.hidden = false;
    button.addEventListener('pointerdown', (event) => event.stopPropagation());
    button.addEventListener('click', (event) => {
      event.stopPropagation();
      Promise.resolve(request.call(stage, { navigationUI: 'hide' }))
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
        .catch(() => {})
        .finally(() => canvas.focus());
    });
  }

  // The offline copy: a new build's copy installs beside the game while it plays and takes over at the
  // next start, before the game's code loads (never under a running game, whose threads load files later).
  async function TookWaitingUpdate() {
    if (!('serviceWorker' in navigator) || !navigator.serviceWorker.controller) return false;
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration || !registration.waiting) return false;
    const taken = new Promise((resolve) => {
      navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
      setTimeout(resolve, 3000);
    });
    registration.waiting.postMessage('take-over');
    await taken;
    location.reload();
    return true;
  }

  function KeepOfflineCopy() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' })
      .catch((error) => console.warn('No offline copy: ' + error.message));
  }

  function StartGame() {
    const template = document.getElementById('game-script');
    const scripts = [...template.content.querySelectorAll('script')];
    const source = scripts.map((script) => script.getAttribute('src')).find(Boolean) || 'ropeguard.js';
    const codeUrl = source.replace(/\.js(\?.*)?$/, '.wasm');
    const query = ArgumentsFromQuery(location.search);
    // The shared best score is kept by the service that serves the page.
    if (/^https?:$/.test(location.protocol)) query.args.unshift('--bestscore-url', location.origin);
    page.arguments = query.args;
    page.dropped = query.dropped;
    if (query.dropped.length) console.warn('Page options not passed to the game: ' + query.dropped.join(', '));
    window.Module = {
      canvas,
      arguments: query.args,
      print: (text) => { console.log(text); OnLogLine(text); },
      printErr: (text) => { console.warn(text); OnLogLine(text); },
      setStatus: SetStatus,
      instantiateWasm(imports, receive) {
        LoadCode(codeUrl, imports)
          .then((result) => receive(result.instance, result.module))
          .catch((error) => ShowProblem('The game\u2019s code did not load: ' + error.message));
        return {};
      },
      onAbort: (what) => ShowProblem('The game stopped: ' + what),
    };
    canvas.addEventListener('webglcontextlost', (event) => {
      event.preventDefault();
      ShowProblem('The browser took the game\u2019s drawing away (WebGL context lost). Reload the page to play on.');
    });
    for (const old of scripts) {
      const script = document.createElement('script');
      for (const { name, value } of old.attributes) script.setAttribute(name, value);
      script.async = false;
      if (!old.src) script.textContent = old.textContent;
      script.onerror = () => ShowProblem('The game\u2019s code did not load (' + script.src + ').');
      document.body.appendChild(script);
    }
  }

  async function Start() {
    const missing = MissingFeature();
    if (missing) return ShowProblem(missing);
    try {
      if (await TookWaitingUpdate()) return;
    } catch (error) {
      console.warn('Offline copy not checked: ' + error.message);
    }
    SetUpFullscreen();
    StartGame();
    WatchSound();
    KeepOfflineCopy();
  }

  // A fault in the game's code stops it for good: say so rather than leave a still picture.
  window.addEventListener('error', (event) => {
    if (event.message) console.warn('Page error: ' + event.message);
    if (typeof WebAssembly === 'object' && event.error instanceof WebAssembly.RuntimeError)
      ShowProblem('The game stopped (' + event.error.message + '). Reload the page to play again.');
  });
  Start();
})();
