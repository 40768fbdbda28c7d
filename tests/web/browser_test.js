// browser_test.js: plays the web build in Debian's Chromium as a player would, through the real page, the
// real service and the browser's own storage, and checks what a player would see.
// Usage: node browser_test.js BASE_URL NATIVE_GAME WORK_DIR   (run.sh beside it starts the service)
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const [base, nativeGame, work] = process.argv.slice(2);
const kLongRunMs = 300000;  // a battle at four times the pace on software WebGL
const failures = [];
const figures = {};

function Check(ok, what, detail) {
  console.log((ok ? 'ok    ' : 'FAIL  ') + what + (detail ? ' (' + detail + ')' : ''));
  if (!ok) failures.push(what);
  return ok;
}

function ChromiumOnPath() {
  for (const dir of (process.env.PATH || '').split(':')) {
    const file = path.join(dir, 'chromium');
    if (dir && fs.existsSync(file)) return file;
  }
  throw new Error('no chromium on PATH');
}

// Every console line of a page (also in WORK_DIR/NAME.log, for a failure's reader), and a wait for one
// that matches.
function Listen(page, name) {
  const lines = [];
  const file = path.join(work, name + '.log');
  const keep = (line) => { lines.push(line); fs.appendFileSync(file, line + '\n'); };
  page.on('console', (message) => keep(message.text()));
  page.on('pageerror', (error) => keep('pageerror: ' + error.message));
  return {
    lines,
    async until(pattern, ms, from = 0) {
      const end = Date.now() + ms;
      for (;;) {
        const hit = lines.slice(from).find((line) => pattern.test(line));
        if (hit) return hit;
        if (Date.now() > end) return null;
        await page.waitForTimeout(100);
      }
    },
  };
}

// The share of pixels that differ clearly between two PNGs of one size, and their mean difference.
async function ComparePictures(page, pngA, pngB) {
  return page.evaluate(async ([a, b]) => {
    const pixels = async (base64) => {
      const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + base64)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const [x, y] = [await pixels(a), await pixels(b)];
    if (x.width !== y.width || x.height !== y.height)
      return { size: `${x.width}x${x.height} against ${y.width}x${y.height}` };
    let differing = 0;
    let sum = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      let most = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(x.data[i + c] - y.data[i + c]);
        sum += d;
        most = Math.max(most, d);
      }
      if (most > 48) ++differing;
    }
    const count = x.width * x.height;
    return { share: differing / count, mean: sum / (count * 3) };
  }, [pngA.toString('base64'), pngB.toString('base64')]);
}

// The game's data folder as the browser keeps it (IndexedDB), written out to a folder of this machine.
async function CopyDataFolder(page, into) {
  const files = await page.evaluate(async () => {
    const read = (name) => new Promise((resolve) => {
      const open = indexedDB.open(name);
      open.onerror = () => resolve([]);
      open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve([]); return; }
        const all = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
        const found = [];
        all.onsuccess = () => {
          const cursor = all.result;
          if (!cursor) { db.close(); resolve(found); return; }
          const contents = cursor.value && cursor.value.contents;
          if (contents) found.push([String(cursor.key), btoa(Array.from(new Uint8Array(contents), (c) => String.fromCharCode(c)).join(''))]);
          cursor.continue();
        };
        all.onerror = () => { db.close(); resolve(found); };
      };
    });
    const out = [];
    for (const { name } of await indexedDB.databases()) out.push(...await read(name));
    return out;
  });
  fs.writeFileSync(into + '.list', files.map(([file, base64]) => file + ' ' + base64.length).join('\n') + '\n');
  const settings = files.find(([file]) => file.endsWith('/settings.db'));
  if (!settings) return null;
  const root = settings[0].slice(0, -'settings.db'.length);
  fs.rmSync(into, { recursive: true, force: true });
  for (const [file, base64] of files) {
    if (!file.startsWith(root)) continue;
    const target = path.join(into, file.slice(root.length));
    fs.mkdirSync(path.dirname(target), { recursive: true });
    fs.writeFileSync(target, Buffer.from(base64, 'base64'));
  }
  return into;
}

function Setting(folder, key) {
  try {
    return execFileSync(nativeGame, ['settings', '--data-dir', folder, 'get', key], { encoding: 'utf8' }).trim();
  } catch (error) {
    return null;
  }
}

async function BestScoreOfService() {
  const response = await fetch(base + '/BestScore.json');
  return Number(await response.text());
}

// Frames the page draws a second, counted over a stretch of real time.
async function FramesASecond(page, ms) {
  return page.evaluate((ms) => new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const step = (now) => {
      ++frames;
      if (now - start < ms) requestAnimationFrame(step);
      else resolve((frames * 1000) / (now - start));
    };
    requestAnimationFrame(step);
  }), ms);
}

// A tap on the game's canvas at a point in reference units (1920 x 1080, origin at the centre, y up).
async function TapAt(page, x, y) {
  const { width, height } = page.viewportSize();
  const scale = Math.min(width / 1920, height / 1080);
  await page.touchscreen.tap(width / 2 + x * scale, height / 2 - y * scale);
}

async function Main() {
  fs.mkdirSync(work, { recursive: true });
  const browser = await chromium.launch({
    executablePath: ChromiumOnPath(),
    headless: true,
    // Chromium's sandbox stays on except as root, where it cannot start (playwright then turns it off).
    chromiumSandbox: process.getuid() !== 0,
    args: ['--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--enable-unsafe-swiftshader', '--autoplay-policy=document-user-activation-required'],
  });
  const context = await browser.newContext({ viewport: { width: 1920, height: 1080 }, hasTouch: true, isMobile: false });
  try {
    // Sound waits for the first touch. Read from the console only: the driver's own calls into a page
    // count as the player's touch.
    const quiet = await context.newPage();
    const quietLog = Listen(quiet, 'sound');
    await quiet.goto(base + '/');
    const before = await quietLog.until(/^Sound: /, 60000);
    await quietLog.until(/^Screen loaded: /, 60000);
    const tapped = quietLog.lines.length;
    await TapAt(quiet, 0, 500);  // the sky above the title: nothing to press there
    const after = await quietLog.until(/^Sound: running/, 5000, tapped);
    Check(before === 'Sound: suspended' && after !== null, 'the sound starts on the first tap, not before',
      (before || 'no audio context') + ' -> ' + (after || 'still not running'));
    await quiet.close();

    // The main menu: only the command line's known options reach the game.
    const menu = await context.newPage();
    const menuLog = Listen(menu, 'menu');
    await menu.goto(base + '/?seed=1&data-dir=/etc&bestscore-url=http://127.0.0.2:1/&bot=600;rm');
    const loaded = await menuLog.until(/^Screen loaded: /, 60000);
    Check(loaded === 'Screen loaded: MainMenu', 'the page opens the main menu', loaded || menuLog.lines.slice(-3).join(' | '));
    if (!loaded) return;
    figures.menuFirstFrameMs = await menu.evaluate(() => ropeguardPage.firstFrameMs);
    const passed = await menu.evaluate(() => [ropeguardPage.arguments, ropeguardPage.dropped]);
    Check(JSON.stringify(passed) === JSON.stringify([['--bestscore-url', base, '--seed', '1'], ['data-dir', 'bestscore-url', 'bot']]),
      'the query passes known options with good values and nothing else', JSON.stringify(passed));

    // The menu as the native build draws it, at the same size and moment.
    await menu.waitForTimeout(2000);
    await menu.evaluate(() => { document.getElementById('fullscreen').hidden = true; });  // the game's drawing only
    const shot = await menu.screenshot();
    const nativeShot = path.join(work, 'menu-native.png');
    execFileSync(nativeGame, ['--headless', '--data-dir', path.join(work, 'native-data'), '--seed', '1', '--seconds', '2',
      '--screenshot', nativeShot], { stdio: 'ignore' });
    fs.writeFileSync(path.join(work, 'menu-web.png'), shot);
    const likeness = await ComparePictures(menu, shot, fs.readFileSync(nativeShot));
    figures.menuLikeness = likeness;
    Check(likeness.share !== undefined && likeness.share < 0.02 && likeness.mean < 4,
      'the menu looks as the native build draws it', JSON.stringify(likeness));

    // The canvas follows the window at any shape (a phone turned, a window dragged), and the game with it.
    const faults = () => menuLog.lines.filter((line) => line.startsWith('pageerror')).length;
    const faultsBefore = faults();
    const misfits = [];
    for (const shape of [{ width: 720, height: 1280 }, { width: 1000, height: 1000 }, { width: 1600, height: 600 }]) {
      await menu.setViewportSize(shape);
      await menu.waitForTimeout(700);
      const fit = await menu.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const box = canvas.getBoundingClientRect();
        return [box.width, box.height, canvas.width, canvas.height, innerWidth, innerHeight];
      });
      if (fit[0] !== fit[4] || fit[1] !== fit[5] || fit[2] !== fit[4] || fit[3] !== fit[5]) misfits.push(fit.join(' '));
    }
    Check(misfits.length === 0 && faults() === faultsBefore, 'the canvas fills the window at any shape, the game draws on',
      misfits.length ? 'box, canvas, window: ' + misfits.join('; ') : faults() > faultsBefore ? menuLog.lines.filter((line) => line.startsWith('pageerror')).pop() : '');

    await menu.close();

    // A phone held upright is asked to turn; held sideways, it plays.
    const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
    const upright = await phone.newPage();
    await upright.goto(base + '/');
    const turnCard = () => upright.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
    const askedUpright = await turnCard();
    await upright.setViewportSize({ width: 844, height: 390 });
    await upright.waitForTimeout(300);
    const askedSideways = await turnCard();
    Check(askedUpright && !askedSideways, 'a phone held upright is asked to turn, held sideways it is not',
      `upright ${askedUpright}, sideways ${askedSideways}`);
    await phone.close();

    // A hidden page (a phone's app switch) pauses the battle and stops the sound. Headless Chromium
    // never hides a page: the page is told it is hidden as a browser would tell it.
    const hidden = await context.newPage();
    await hidden.setViewportSize({ width: 1280, height: 720 });
    const hiddenLog = Listen(hidden, 'hidden');
    await hidden.goto(base + '/?screen=SampleScene&bot=600&seed=9');
    await hiddenLog.until(/^Screen loaded: SampleScene/, 60000);
    await TapAt(hidden, 0, 500);  // sound on
    await hiddenLog.until(/^Sound: running/, 5000);
    await hidden.waitForTimeout(8000);  // past the countdown: ninjas come about every two seconds
    const SetHidden = (state) => hidden.evaluate((state) => {
      for (const name of ['hidden', 'visibilityState'])
        Object.defineProperty(document, name, { configurable: true, get: () => (name === 'hidden' ? state : state ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, state);
    const moves = () => hiddenLog.lines.filter((line) => line.startsWith('Move : ')).length;
    const atHide = hiddenLog.lines.length;
    await SetHidden(true);
    const movesHidden = moves();
    await hidden.waitForTimeout(6000);
    const quietSound = await hiddenLog.until(/^Sound: suspended/, 1, atHide);
    const movedWhileHidden = moves() - movesHidden;
    await SetHidden(false);
    const backSound = await hiddenLog.until(/^Sound: running/, 3000, atHide);
    Check(movesHidden > 0 && movedWhileHidden === 0, 'a hidden page pauses the battle',
      `${movesHidden} ninja moves before, ${movedWhileHidden} while hidden`);
    Check(quietSound !== null && backSound !== null, 'a hidden page stops the sound, and it comes back when shown');
    await hidden.close();

    // A survival battle played by the page's simulated person raises the shared best score (the
    // verifying service refuses the bot's runs).
    const battle = await context.newPage();
    await battle.setViewportSize({ width: 1280, height: 720 });
    const battleLog = Listen(battle, 'battle');
    await battle.goto(base + '/?screen=SampleScene&human=400&speed=4&seed=9');
    if (await battleLog.until(/^Screen loaded: SampleScene/, 60000)) {
      await battle.waitForTimeout(4000);
      figures.battleFps = await FramesASecond(battle, 4000);
    }
    const scored = await battleLog.until(/^Screen loaded: ScoreScene/, kLongRunMs);
    Check(scored !== null, 'a survival battle reaches the score screen', scored ? '' : battleLog.lines.slice(-3).join(' | '));
    let best = 0;
    for (let i = 0; scored && i < 100 && best <= 0; ++i) {
      best = await BestScoreOfService();
      if (best <= 0) await battle.waitForTimeout(200);
    }
    Check(best > 0, 'the battle raises the service\u2019s best score', 'service has ' + best);
    await battle.waitForTimeout(1500);  // the score screen's own writes

    // A reload keeps the best score and the coins, in the browser's storage.
    const reloadLog = Listen(battle, 'reload');
    await battle.goto(base + '/');
    const newScore = await reloadLog.until(/New Score: \d+/, 30000);
    const kept = newScore ? Number(/New Score: (\d+)/.exec(newScore)[1]) : null;
    const afterRun = await CopyDataFolder(battle, path.join(work, 'data-after-run'));
    const storedBest = afterRun ? Number(Setting(afterRun, 'BestScore')) : NaN;
    const coins = afterRun ? Number(Setting(afterRun, 'PlayerCoins')) : NaN;
    // A fresh player's coins are the run's: ten a point.
    Check(storedBest > 0 && coins === storedBest * 10, 'the browser keeps the best score and the coins',
      afterRun ? `BestScore ${storedBest}, PlayerCoins ${coins}` : 'no settings.db in IndexedDB');
    Check(kept !== null && kept === storedBest && (best <= 0 || kept === best), 'after a reload the game knows its best score',
      `saved game says ${kept}, the settings ${storedBest}, the service ${best}`);
    await battle.close();

    // A level chosen on the level select and won records its stars.
    const level = await context.newPage();
    await level.setViewportSize({ width: 1280, height: 720 });
    const levelLog = Listen(level, 'level');
    await level.goto(base + '/?screen=LevelSelectScene&bot=350&speed=4&seed=3');
    if (await levelLog.until(/^Screen loaded: LevelSelectScene/, 60000)) {
      await level.waitForTimeout(1000);
      await TapAt(level, -632, 150);  // level 1's banner (assets/screens/LevelSelectScene.json)
    }
    const ended = await levelLog.until(/^Screen loaded: LevelEndScene/, kLongRunMs);
    Check(ended !== null, 'level 1, tapped on the level select, is played to its end', ended ? '' : levelLog.lines.slice(-3).join(' | '));
    await level.waitForTimeout(1500);
    const afterLevel = await CopyDataFolder(level, path.join(work, 'data-after-level'));
    let stars = null;
    try {
      const record = JSON.parse(fs.readFileSync(path.join(afterLevel, 'playerLevels.json'), 'utf8'));
      stars = record.Levels.find((entry) => entry.levelNumber === 1).levelStars;
    } catch (error) { /* reported below */ }
    Check(stars >= 1 && stars <= 3, 'the level\u2019s stars are kept in the browser', 'level 1 has ' + stars);

    // Once visited, the game starts with no network at all.
    await level.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    const offlineLog = Listen(level, 'offline');
    await level.goto(base + '/');
    const offline = await offlineLog.until(/^Screen loaded: MainMenu/, 60000);
    Check(offline !== null, 'the game starts offline after the first visit', offline ? '' : offlineLog.lines.slice(-3).join(' | '));
    await context.setOffline(false);
  } finally {
    await browser.close();
  }
  console.log('figures ' + JSON.stringify(figures));
}

Main().then(() => {
  if (failures.length) {
    console.log(failures.length + ' browser check(s) failed');
    process.exit(1);
  }
  console.log('every browser check passed');
}, (error) => {
  console.log('FAIL  ' + (error.stack || error));
  process.exit(1);
});
