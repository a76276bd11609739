// What two small hostile replays cost the page in memory, against an ordinary start (a
// benchmark: it prints figures and fails only when the page cannot be driven). Each case
// gets a fresh browser with its own storage:
//   an ordinary start          the title shown, the records and ghost work done;
//   the 2^24-frame ghost       LONG_GHOST as the best race in records.txt, traced at start;
//   F2 with the one pattern    ONE_PATTERN as last.k1r, F2 pressed once on the title.
// Printed for each: the WebAssembly memory's size (it never shrinks, so its size after the
// action is its peak) and the renderer process's peak resident memory (VmHWM).
// usage: node hostile_memory_bench.js URL ONE_PATTERN LONG_GHOST
const fs = require('fs');
const puppeteer = require('puppeteer-core');

const [url, onePatternFile, longGhostFile] = process.argv.slice(2);
const MB = 1024 * 1024;
const hex = (bytes) => Buffer.from(bytes).toString('hex');

// The WebAssembly memory, caught as the game's module is made (the page does not export it).
function catchMemory() {
  const keep = (result) => {
    const instance = result && (result.instance || result);
    const exports = instance && instance.exports;
    if (exports) window.__k1memory = Object.values(exports).find((x) => x instanceof WebAssembly.Memory) || window.__k1memory;
    return result;
  };
  for (const name of ['instantiate', 'instantiateStreaming']) {
    const made = WebAssembly[name];
    if (made) WebAssembly[name] = function (...args) { return made.apply(this, args).then(keep); };
  }
}
const wasmBytes = (page) => page.evaluate(() => (window.__k1memory ? window.__k1memory.buffer.byteLength : -1));

// The peak resident memory of the browser's renderers (the largest), from /proc.
function rendererPeakKB(browserPid) {
  const children = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const parent = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ')[1];
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(pid);
    } catch (e) { /* gone meanwhile */ }
  }
  let peak = -1;
  const walk = (pid) => {
    for (const child of children.get(pid) || []) {
      try {
        if (fs.readFileSync(`/proc/${child}/cmdline`, 'utf8').includes('--type=renderer')) {
          const m = /VmHWM:\s+(\d+)/.exec(fs.readFileSync(`/proc/${child}/status`, 'utf8'));
          if (m) peak = Math.max(peak, Number(m[1]));
        }
      } catch (e) { /* gone meanwhile */ }
      walk(child);
    }
  };
  walk(String(browserPid));
  return peak;
}

async function measure(label, storage, action) {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--disable-audio-output'],
  });
  try {
    const page = await browser.newPage();
    const said = [];
    page.on('console', (m) => said.push(m.text()));
    page.on('pageerror', (e) => said.push('page error: ' + e.message));
    await page.evaluateOnNewDocument(catchMemory);
    await page.goto(url + 'page.css');
    await page.evaluate((storage) => {
      localStorage.clear();
      for (const [name, value] of Object.entries(storage)) localStorage.setItem('kelto1:' + name, value);
    }, storage);
    const t0 = Date.now();
    await page.goto(url, {waitUntil: 'load'});
    // The title shows, then the work of the start (the records, the best race's ghost) is done.
    await page.waitForFunction(() => Module.k1state && Module.k1state.title === '1', {timeout: 180000, polling: 50});
    const started = Date.now() - t0;
    await page.waitForFunction(() => Module.k1state.ghost_ms !== undefined, {timeout: 300000, polling: 50});
    const atStart = await wasmBytes(page);
    const detail = action ? await action(page, said) : '';
    const wasm = await wasmBytes(page);
    if (wasm < 0) throw new Error(`${label}: the WebAssembly memory was not caught`);
    const renderer = rendererPeakKB(browser.process().pid);
    const ghostMs = await page.evaluate(() => Module.k1state.ghost_ms);
    const lines = said.filter((l) => /^kelto1: /.test(l)).map((l) => l.length > 160 ? l.slice(0, 160) + '...' : l);
    console.log(`${label.padEnd(46)} wasm memory ${(wasm / MB).toFixed(1).padStart(6)} MB` +
                ` (${(atStart / MB).toFixed(1)} MB once the start's work was done), renderer peak ${(renderer / 1024).toFixed(0).padStart(4)} MB;` +
                ` title after ${started} ms, the start's work (records, ghost) took ${ghostMs} ms${detail}`);
    for (const l of lines) console.log(`    said: ${l}`);
    return wasm;
  } finally {
    await browser.close();
  }
}

// F2 once on the title; done when the game has said what became of the replay and the page
// has shown 30 more frames (so it yields again and F2 is seen released).
async function pressF2(page, said) {
  const t0 = Date.now();
  await page.keyboard.press('F2');
  await page.waitForFunction(() => Module.k1state.caption === 'REPLAY' || Module.k1state.notice.includes('last.k1r'),
                             {timeout: 180000, polling: 50});
  const answered = Date.now() - t0;
  await page.waitForFunction(() => Module.k1state.title === '1', {timeout: 180000, polling: 50});
  await page.evaluate(() => new Promise((done) => {
    let n = 0;
    const next = () => (++n >= 30 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }));
  const refusals = said.filter((l) => /^kelto1: .*last\.k1r/.test(l)).length;
  const notice = await page.evaluate(() => Module.k1state.notice);
  return `; F2 answered in ${answered} ms, ${refusals} line(s) about last.k1r, notice "${notice}"`;
}

(async () => {
  const onePattern = fs.readFileSync(onePatternFile);
  const longGhost = fs.readFileSync(longGhostFile);
  console.log(`files: one_pattern.k1r ${onePattern.length} bytes, long_ghost.k1r ${longGhost.length} bytes`);
  const table = 'kelto1 records 1\n2026-12-11 06:30:00\tRacingCar\t1\t9\tX\t300\t16777216\tlong.k1r\n';
  const ordinary = await measure('page, an ordinary start', {});
  const ghost = await measure('page, long_ghost.k1r the best in records', {
    '/kelto1/records.txt': hex(Buffer.from(table)), '/kelto1/records/long.k1r': hex(longGhost),
  });
  const f2 = await measure('page, F2 with one_pattern.k1r as last.k1r', {'/kelto1/last.k1r': hex(onePattern)}, pressF2);
  const above = (x) => ((x - ordinary) / MB).toFixed(1);
  console.log(`above an ordinary start (wasm memory): the long ghost ${above(ghost)} MB, F2 ${above(f2)} MB (goal: at most 100 MB each)`);
})().catch((e) => { console.log('hostile memory bench: ' + e.message); process.exit(1); });
