// measure.js: the web build's figures in headless Chromium on loopback, each beside its goal and a
// baseline from the same run: what a player downloads, the time to the first frame, frames a second in
// a battle and the browser's memory.
// Usage: node measure.js BASE_URL SITE_DIR   (measure.sh beside it serves the site)
'use strict';
const { chromium } = require('playwright-core');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [base, site] = process.argv.slice(2);
const kRuns = Number(process.env.ROPEGUARD_WEB_RUNS || 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mb = (bytes) => (bytes / 1048576).toFixed(2) + ' MB';
const row = (what, figure, goal, baseline) => console.log(`${what.padEnd(44)} ${String(figure).padEnd(16)} goal ${String(goal).padEnd(12)} baseline ${baseline}`);

function Sizes() {
  const kinds = { code: [0, 0], assets: [0, 0], page: [0, 0] };
  for (const name of fs.readdirSync(site, { recursive: true })) {
    const file = path.join(site, name);
    if (!fs.statSync(file).isFile() || /\.(gz|br)$/.test(name)) continue;
    const bytes = fs.readFileSync(file);
    const kind = /\.(wasm|js)$/.test(name) && !['page.js', 'sw.js'].includes(name) ? 'code' : /\.data$/.test(name) ? 'assets' : 'page';
    kinds[kind][0] += bytes.length;
    kinds[kind][1] += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return kinds;
}

// The browser's own process, found by a switch of ours that only it is given.
const kMarker = '--ropeguard-measure=' + process.pid;
function BrowserPid() {
  for (const id of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      if (fs.readFileSync(`/proc/${id}/cmdline`, 'utf8').split('\0').includes(kMarker)) return id;
    } catch (error) { /* gone */ }
  }
  throw new Error('the browser process was not found');
}

// Proportional memory (PSS) of the browser and every process it started.
function TreeKiB() {
  const pid = BrowserPid();
  let total = 0;
  const visit = (id) => {
    try {
      const rollup = fs.readFileSync(`/proc/${id}/smaps_rollup`, 'utf8');
      total += Number((/^Pss:\s+(\d+)/m.exec(rollup) || [0, 0])[1]);
      for (const task of fs.readdirSync(`/proc/${id}/task`))
        for (const child of fs.readFileSync(`/proc/${id}/task/${task}/children`, 'utf8').split(' ').filter(Boolean)) visit(child);
    } catch (error) { /* a process that ended meanwhile */ }
  };
  visit(pid);
  return total;
}

async function Launch() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium', headless: true, chromiumSandbox: process.getuid() !== 0,
    args: ['--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--enable-unsafe-swiftshader', kMarker],
  });
}

async function Until(page, pattern, ms) {
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  return async () => {
    const end = Date.now() + ms;
    while (!lines.some((line) => pattern.test(line))) {
      if (Date.now() > end) throw new Error('not seen: ' + pattern + ' (last: ' + lines.slice(-2).join(' | ') + ')');
      await page.waitForTimeout(50);
    }
  };
}

async function FirstFrame(browser, viewport) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const seen = await Until(page, /^Screen loaded: /, 60000);
  await page.goto(base + '/');
  await seen();
  await page.waitForFunction(() => ropeguardPage.firstFrameMs !== null);
  const cold = await page.evaluate(() => ropeguardPage.firstFrameMs);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const again = await Until(page, /^Screen loaded: /, 60000);
  await page.goto(base + '/');
  await again();
  await page.waitForFunction(() => ropeguardPage.firstFrameMs !== null);
  const warm = await page.evaluate(() => ropeguardPage.firstFrameMs);
  await context.close();
  return { cold, warm };
}

async function Battle(browser, viewport) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const seen = await Until(page, /^Screen loaded: SampleScene/, 60000);
  await page.goto(base + '/?screen=SampleScene&bot=300&seed=7');
  await seen();
  await page.waitForTimeout(3000);
  const fps = await page.evaluate(() => new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const step = (now) => { ++frames; if (now - start < 10000) requestAnimationFrame(step); else resolve(frames * 1000 / (now - start)); };
    requestAnimationFrame(step);
  }));
  const kib = TreeKiB();
  await context.close();
  return { fps, kib };
}

async function Main() {
  const sizes = Sizes();
  row('download: code (wasm + js), gzip -9', mb(sizes.code[1]), '<= 3 MB', mb(sizes.code[0]) + ' uncompressed');
  row('download: assets (.data), gzip -9', mb(sizes.assets[1]), 'cached', mb(sizes.assets[0]) + ' uncompressed');
  row('download: page, manifest, icons, gzip -9', mb(sizes.page[1]), '-', mb(sizes.page[0]) + ' uncompressed');

  const browser = await Launch();
  try {
    // The baseline page: a WebGL canvas of the same size cleared every frame, so the browser, its GPU
    // process and SwiftShader are counted as they are under the game.
    const blank = await browser.newPage({ viewport: { width: 1280, height: 720 } });
    await blank.goto(base + '/manifest.webmanifest');
    await blank.setContent('<canvas id="c" width="1280" height="720"></canvas>');
    await blank.evaluate(() => {
      const gl = document.getElementById('c').getContext('webgl');
      const draw = () => { gl.clearColor(Math.random(), 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(draw); };
      draw();
    });
    await blank.waitForTimeout(3000);
    const blankKiB = TreeKiB();
    const refresh = await blank.evaluate(() => new Promise((resolve) => {
      let frames = 0;
      const start = performance.now();
      const step = (now) => { ++frames; if (now - start < 3000) requestAnimationFrame(step); else resolve(frames * 1000 / (now - start)); };
      requestAnimationFrame(step);
    }));
    await blank.close();

    const cold = [];
    const warm = [];
    for (let i = 0; i < kRuns; ++i) {
      const figure = await FirstFrame(browser, { width: 1280, height: 720 });
      cold.push(figure.cold);
      warm.push(figure.warm);
    }
    row(`first frame, new visitor (median of ${kRuns})`, median(cold).toFixed(0) + ' ms', '<= 2000 ms',
      'offline copy: ' + median(warm).toFixed(0) + ' ms');

    const menu = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const menuPage = await menu.newPage();
    const seen = await Until(menuPage, /^Screen loaded: MainMenu/, 60000);
    await menuPage.goto(base + '/');
    await seen();
    await menuPage.waitForTimeout(3000);
    const menuKiB = TreeKiB();
    await menu.close();
    row('browser memory (PSS) at the main menu', mb(menuKiB * 1024), '-', 'a page clearing WebGL: ' + mb(blankKiB * 1024));

    for (const viewport of [{ width: 1280, height: 720 }, { width: 1920, height: 1080 }]) {
      const battle = await Battle(browser, viewport);
      row(`battle at ${viewport.width} x ${viewport.height}: frames a second`, battle.fps.toFixed(1), '60',
        'a page clearing WebGL: ' + refresh.toFixed(1));
      row(`battle at ${viewport.width} x ${viewport.height}: browser memory (PSS)`, mb(battle.kib * 1024), '-',
        'the main menu: ' + mb(menuKiB * 1024));
    }
  } finally {
    await browser.close();
  }
}

Main().catch((error) => { console.log('measure.js: ' + (error.stack || error)); process.exit(1); });
