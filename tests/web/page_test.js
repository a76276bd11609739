// The browser edition in Debian's Chromium, driven as a person would: the title with its
// logo, a race started with Ctrl, the banner coming and going, Alt driving, Escape back
// to the title, F2 replaying that race from the browser's storage, and the settings kept
// there across a reload.
// usage: node page_test.js URL SCREENSHOT_FOLDER
const puppeteer = require('puppeteer-core');

const [url, shots] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failed = 0, passed = 0;
function check(what, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail !== undefined ? ': ' + detail : ''}`);
}

async function state(page) { return page.evaluate(() => Object.assign({frames: Module.k1frames || 0}, Module.k1state || {})); }

async function waitFor(page, test, ms) {
  const until = Date.now() + ms;
  for (;;) {
    const s = await state(page);
    if (test(s)) return s;
    if (Date.now() > until) return null;
    await sleep(50);
  }
}

// Pixels of a screenshot, read back through the page's own canvas.
async function screenshotPixels(page, path, rect) {
  const png = await page.screenshot({path, encoding: 'base64'});
  return page.evaluate(async (png, rect) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + png;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return Array.from(g.getImageData(rect.x, rect.y, rect.w, rect.h).data);
  }, png, rect);
}

// Waits for the browser to draw n frames of its own: time in which a running game shows
// new pictures, whatever the machine's load.
async function browserFrames(page, n) {
  await page.evaluate((n) => new Promise((done) => {
    const next = () => (--n <= 0 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), n);
}

// Pixels of the ghost's colour (A0F0FF) in the view part of the canvas.
async function ghostPixels(page) {
  return page.evaluate(() => {
    const d = Module.canvas.getContext('2d').getImageData(118, 0, 512, 576).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] === 0xA0 && d[i + 1] === 0xF0 && d[i + 2] === 0xFF) n++;
    return n;
  });
}

// What the page's sound is doing: the tune's source, and the gains of the two kinds.
async function sound(page) {
  return page.evaluate(() => ({
    tune: Module.k1tune instanceof AudioBufferSourceNode,
    music: Module.k1gains && Module.k1gains.music ? Module.k1gains.music.gain.value : null,
    effects: Module.k1gains && Module.k1gains.effects ? Module.k1gains.effects.gain.value : null,
  }));
}

// Waits until test() holds, as the page is looked at again and again.
async function until(test, ms) {
  const end = Date.now() + ms;
  for (;;) {
    if (await test()) return true;
    if (Date.now() > end) return false;
    await sleep(30);
  }
}

async function canvasRect(page) {
  return page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return {x: r.x, y: r.y, scale: r.width / Module.canvas.width};
  });
}

(async () => {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--disable-audio-output'],
  });
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log('page error:', e.message));
  const said = [];  // the game's lines on the console
  const errors = [];  // those it logged as errors
  page.on('console', (m) => { said.push(m.text()); if (m.type() === 'error') errors.push(m.text()); });
  const missing = [];  // files the page asked for and did not get
  page.on('response', (r) => { if (r.status() >= 400) missing.push(`${r.status()} ${r.url()}`); });
  await page.setViewport({width: 1400, height: 1300});
  // A settings record stored by an earlier visit: delay 5 ms, best rank 7, cut short before
  // its memo's length (read as none); the game's save writes the whole record.
  await page.goto(url + 'page.css');
  await page.evaluate(() => { localStorage.clear(); localStorage.setItem('kelto1:/kelto1/car.dat', '0500000007000000'); });
  await page.goto(url, {waitUntil: 'load'});

  let s = await waitFor(page, (s) => s.title === '1', 10000);
  check('the title screen appears', s !== null);
  check('the stored best rank and delay are read', s && s.best === '7' && s.delay === '5', s && `best ${s.best}, delay ${s.delay}`);
  const r = await canvasRect(page);
  check('the canvas is at a whole scale', Number.isInteger(r.scale) && r.scale >= 2, r.scale);
  // A desktop has keys: the touch buttons stay hidden, and nothing clickable covers the picture.
  const desk = await page.evaluate(() => {
    const c = Module.canvas.getBoundingClientRect();
    const shown = [...document.querySelectorAll('[data-key]')].filter((b) => b.offsetParent !== null);
    const over = shown.filter((b) => { const r = b.getBoundingClientRect(); return r.left < c.right && c.left < r.right && r.top < c.bottom && c.top < r.bottom; });
    return {pads: shown.map((b) => b.dataset.key).filter((k) => ['left', 'right', 'alt', 'ctrl'].includes(k)), over: over.map((b) => b.dataset.key)};
  });
  check('no touch buttons on a desktop, and none over the picture', desk.pads.length === 0 && desk.over.length === 0, JSON.stringify(desk));
  // The logo: its red-orange letters and grey plate inside its box, black outside it.
  const logo = {x: Math.round(r.x + 160 * r.scale), y: Math.round(r.y + 130 * r.scale), w: 391 * r.scale, h: 48 * r.scale};
  const px = await screenshotPixels(page, `${shots}/web_title.png`, logo);
  let warm = 0, grey = 0;
  for (let i = 0; i < px.length; i += 4) {
    const [red, green, blue] = [px[i], px[i + 1], px[i + 2]];
    if (red > 180 && blue < 90 && green < red - 40) warm++;
    if (Math.abs(red - green) < 12 && Math.abs(green - blue) < 12 && red > 140 && red < 230) grey++;
  }
  const total = px.length / 4;
  check('the logo shows its red-orange letters and grey plate', warm > total * 0.05 && grey > total * 0.2,
        `${(100 * warm / total).toFixed(1)}% warm, ${(100 * grey / total).toFixed(1)}% grey`);
  const outside = await screenshotPixels(page, `${shots}/web_title.png`, {x: logo.x, y: logo.y + logo.h + 60 * r.scale, w: logo.w, h: 4});
  check('below the logo the view is black', outside.every((v, i) => i % 4 === 3 || v < 30));

  // The title's line of keys fits its box (120..617 across, 216..232 down): its ink stops
  // short of both ends, the (C) notice whole; and it says what the page does, not "Esc quits".
  const ink = await page.evaluate(() => {
    const d = Module.canvas.getContext('2d').getImageData(120, 216, 497, 16).data;
    let first = -1, last = -1;
    for (let x = 0; x < 497; ++x)
      for (let y = 0; y < 16; ++y) if (d[4 * (y * 497 + x)] > 128) { if (first < 0) first = x; last = x; break; }
    return {first: first + 120, last: last + 120};
  });
  check('the title\'s line fits its box', ink.first > 122 && ink.last < 615, JSON.stringify(ink));
  check('the title\'s line names the page\'s keys, not Esc', /\(C\) 2026 Kelto1$/.test(s.notice) && !/Esc/.test(s.notice), s.notice);
  check('at a desk the title\'s line names keys only: Arrows steer, no START or GAS',
        /^Arrows steer/.test(s.notice) && !/START|GAS/.test(s.notice), s.notice);

  // The title's hints (its dim grey line below the notice), counted in the picture.
  const hintInk = await page.evaluate(() => {
    const d = Module.canvas.getContext('2d').getImageData(120, 240, 497, 16).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] === 0x90 && d[i + 1] === 0x90 && d[i + 2] === 0x90) n++;
    return n;
  });
  check('a first visit\'s title names the page\'s keys to know', hintInk > 50, hintInk);

  // The delay box is typed into as on the desktop: the page's own control over it.
  await page.click('#delay', {clickCount: 3});
  await page.keyboard.type('9');
  s = await waitFor(page, (s) => s.delay_held === '9', 3000);
  check('typing 9 into the delay box sets the delay', s !== null, (await state(page)).delay_held);
  await page.focus('#screen');

  // The selector shows its arrow; the arrow drops the list, an item chosen there is the
  // game's choice, and Up and Down step through the items.
  const arrow = await page.$eval('#carsel-open', (b) => { const r = b.getBoundingClientRect(); return {w: r.width, h: r.height}; });
  check('the selector has its arrow button', arrow.w > 0 && arrow.h > 0, JSON.stringify(arrow));
  await page.click('#carsel-open');
  const listed = await page.$$eval('#carsel-list li', (lis) => lis.filter((li) => li.getBoundingClientRect().height > 0).map((li) => li.textContent));
  check('the arrow drops the list of the five vehicles', listed.join() === 'RacingCar,FamilyCar,MotorBike,KeiTrack,RoadStar', listed.join());
  await page.click('#carsel-list li:nth-child(3)');
  s = await waitFor(page, (s) => s.car === 'MotorBike', 3000);
  check('choosing MotorBike in the list is the game\'s choice', s !== null, (await state(page)).car);
  check('the list closes once an item is chosen', await page.$eval('#carsel-list', (l) => getComputedStyle(l).display === 'none'));
  await page.focus('#carsel');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowUp');  // no item before the first
  s = await waitFor(page, (s) => s.car === 'RacingCar', 3000);
  check('Up steps back through the items to the first', s !== null, (await state(page)).car);
  await page.focus('#screen');

  await page.keyboard.down('Control'); await sleep(100); await page.keyboard.up('Control');
  s = await waitFor(page, (s) => s.banner === 'PLAYER 1 GET READY', 5000);
  check('Ctrl starts a race: PLAYER 1 GET READY appears', s !== null);
  s = await waitFor(page, (s) => s.banner === '' && s.title === '0', 10000);
  check('the banner goes', s !== null);

  const view = async () => page.evaluate(() => {
    const g = Module.canvas.getContext('2d');
    const d = g.getImageData(118, 0, 512, 576).data;
    let h = 0;
    for (let i = 0; i < d.length; i += 4) h = (h * 31 + d[i] + d[i + 1] * 7 + d[i + 2] * 13) >>> 0;
    return h;
  });
  const before = await view();
  await page.keyboard.down('Alt');
  await sleep(3000);
  s = await state(page);
  const after = await view();
  check('holding Alt raises the speed readout', Number(s.speed) > 0, s.speed);
  check('holding Alt moves the road', before !== after);
  // Sound was allowed by the first click, before the race; the tune the race asks for
  // sounds once it has arrived, not only after its silent length.
  const tuneSounds = await page.waitForFunction(() => Module.k1tune instanceof AudioBufferSourceNode, {timeout: 10000})
    .then(() => true, () => false);
  check('the tune sounds in the first race', tuneSounds, await page.evaluate(() => JSON.stringify({
    audio: Module.k1audio && Module.k1audio.state, arrived: !!Module.k1tuneData, waiting: !!Module.k1tuneWaiting})));

  // M silences the page: the tune stops and the gains go to nothing; M again brings the
  // tune back where it would be. The choice is kept in the browser at once.
  await page.keyboard.press('m');
  s = await waitFor(page, (s) => s.muted === '1', 3000);
  let heard = await sound(page);
  check('M mutes: no tune playing, the gains at 0', s !== null && !heard.tune && heard.music === 0 && heard.effects === 0,
        JSON.stringify(heard));
  check('the mute is kept in the browser', (await page.evaluate(() => localStorage.getItem('kelto1:choice:sound.mute'))) === 'yes');
  await page.keyboard.press('m');
  const unmuted = await page.waitForFunction(() => Module.k1tune instanceof AudioBufferSourceNode, {timeout: 10000})
    .then(() => true, () => false);
  heard = await sound(page);
  check('M again: the tune plays again at full volume', unmuted && heard.music === 1, JSON.stringify(heard));

  // The music slider: at 0 no tune is started at all, at 40 it plays at 40 %; the volume
  // is kept in the browser.
  const slide = (value) => page.evaluate((v) => {
    const music = document.getElementById('music');
    music.value = v;
    music.dispatchEvent(new Event('input'));
  }, value);
  await slide(0);
  s = await waitFor(page, (s) => s.volumes === '0 100', 3000);
  heard = await sound(page);
  check('the music slider at 0: no tune playing', s !== null && !heard.tune && heard.music === 0, JSON.stringify(heard));
  await slide(40);
  const back = await page.waitForFunction(() => Module.k1tune instanceof AudioBufferSourceNode, {timeout: 10000})
    .then(() => true, () => false);
  heard = await sound(page);
  check('at 40 the tune plays at 40 %, and the volume is kept', back && Math.abs(heard.music - 0.4) < 1e-6 &&
        (await page.evaluate(() => localStorage.getItem('kelto1:choice:sound.music_volume'))) === '40', JSON.stringify(heard));
  await slide(100);
  await page.focus('#screen');

  // P pauses the race: PAUSED over a view that stands still while the browser goes on
  // drawing, the tune stopped, Alt held all the while; P again and the road moves on.
  await page.keyboard.press('p');
  s = await waitFor(page, (s) => s.paused === '1', 3000);
  check('P pauses the race', s !== null);
  const pausedView = await view(), pausedFrames = (await state(page)).frames;
  await browserFrames(page, 30);
  s = await state(page);
  check('while paused the view stands still and no frame is shown', (await view()) === pausedView && s.frames === pausedFrames,
        `${s.frames - pausedFrames} frames`);
  check('while paused the tune is stopped', !(await sound(page)).tune);
  const pausedInk = await page.evaluate(() => {
    const d = Module.canvas.getContext('2d').getImageData(248, 280, 241, 16).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] > 200 && d[i + 1] > 200) n++;
    return n;
  });
  check('PAUSED shows over the view', pausedInk > 50, pausedInk);
  await page.keyboard.press('p');
  s = await waitFor(page, (s) => s.paused === '0', 3000);
  const resumed = await page.waitForFunction((h) => {
    const d = Module.canvas.getContext('2d').getImageData(118, 0, 512, 576).data;
    let x = 0;
    for (let i = 0; i < d.length; i += 4) x = (x * 31 + d[i] + d[i + 1] * 7 + d[i + 2] * 13) >>> 0;
    return x !== h;
  }, {timeout: 5000}, pausedView).then(() => true, () => false);
  check('P again resumes: the road moves on', s !== null && resumed);

  // The page hidden (another tab, the phone's home screen) pauses the race; P resumes it.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', {value: true, configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
    delete document.hidden;
  });
  s = await waitFor(page, (s) => s.paused === '1', 3000);
  check('a hidden page pauses the race', s !== null);
  await page.keyboard.press('p');
  s = await waitFor(page, (s) => s.paused === '0', 3000);
  check('P resumes it', s !== null);

  const f0 = (await state(page)).frames;
  await sleep(1000);
  const f1 = (await state(page)).frames;
  console.log(`frames shown in one second of the race: ${f1 - f0} (${(1000 / (f1 - f0)).toFixed(1)} ms a frame)`);
  await page.screenshot({path: `${shots}/web_race.png`});
  await page.keyboard.up('Alt');

  await page.keyboard.press('Escape');
  s = await waitFor(page, (s) => s.title === '1', 5000);
  check('Escape returns to the title', s !== null);
  const stored = await page.evaluate(() => localStorage.getItem('kelto1:/kelto1/car.dat'));
  check('Escape saved the settings in the browser', stored === '09000000070000000000', stored);

  // F2 on the title screen replays the race just left, from the browser's storage, at
  // four times the speed while the Right arrow is held, and gives the title back.
  const recorded = await page.evaluate(() => localStorage.getItem('kelto1:/kelto1/last.k1r'));
  check('the race is kept in the browser as last.k1r', recorded !== null && recorded.length > 0, recorded && recorded.length);
  await page.keyboard.press('F2');
  s = await waitFor(page, (s) => s.caption === 'REPLAY' && s.title === '0', 5000);
  check('F2 replays the last race with REPLAY beside the readouts', s !== null, JSON.stringify(await state(page)));
  s = await waitFor(page, (s) => s.banner === '', 10000);
  await sleep(1500);  // the race was driven flat out from here
  const replayView = await view();
  await sleep(1000);
  check('the replay\'s road moves', s !== null && (await view()) !== replayView);
  await page.keyboard.down('ArrowRight');
  s = await waitFor(page, (s) => s.title === '1', 30000);
  await page.keyboard.up('ArrowRight');
  check('the title comes back after the replay, without REPLAY', s !== null && s.caption !== 'REPLAY', s && s.caption);
  const verdict = said.find((l) => /replay matches the race|replay differs from the race|cannot|truncated/.test(l));
  check('the replay played as recorded', verdict !== undefined && /^kelto1: replay matches the race \(\d+:\d\d\)$/.test(verdict), verdict);
  check('the replay\'s verdict is a notice, not an error, on the console', verdict !== undefined && !errors.includes(verdict));
  check('the replay left the stored settings alone',
        (await page.evaluate(() => localStorage.getItem('kelto1:/kelto1/car.dat'))) === stored);

  // The player's choices: a vehicle chosen and the sound switched off come back after a
  // reload, as do the title hints, seen once a race has been run.
  await page.click('#carsel-open');
  await page.click('#carsel-list li:nth-child(4)');
  s = await waitFor(page, (s) => s.car === 'KeiTrack', 3000);
  await page.focus('#screen');
  await page.keyboard.press('m');
  await waitFor(page, (s) => s.muted === '1', 3000);
  await page.reload({waitUntil: 'load'});
  s = await waitFor(page, (s) => s.title === '1', 10000);
  check('after a reload the best rank and delay are kept', s && s.best === '7' && s.delay === '9', s && `best ${s.best}, delay ${s.delay}`);
  s = await waitFor(page, (s) => s.car === 'KeiTrack' && s.muted === '1', 3000);
  check('after a reload the vehicle chosen and the mute are kept', s !== null, JSON.stringify(await state(page)));
  check('the page\'s sound control says so', (await page.$eval('#mute', (b) => b.getAttribute('aria-pressed'))) === 'true');
  check('the title hints are not shown again once a race has been run',
        (await page.evaluate(() => localStorage.getItem('kelto1:choice:game.title_hints'))) === 'no');
  await page.focus('#screen');
  await page.keyboard.press('m');
  await waitFor(page, (s) => s.muted === '0', 3000);

  // Stored choices that are damaged or not ours: the defaults for those, one line.
  const lastRace = await page.evaluate(() => localStorage.getItem('kelto1:/kelto1/last.k1r'));
  await page.evaluate(() => {
    localStorage.setItem('kelto1:choice:sound.music_volume', '250');
    localStorage.setItem('kelto1:choice:game.vehicle', 'Tank');
    localStorage.setItem('kelto1:choice:keys.pause', 'Q');
  });
  said.length = 0;
  await page.reload({waitUntil: 'load'});
  s = await waitFor(page, (s) => s.title === '1', 10000);
  const choiceLines = said.filter((l) => /stored choices/.test(l));
  check('damaged stored choices: the title comes, with one line', s !== null && choiceLines.length === 1, choiceLines.join(' | '));
  check('damaged stored choices: their defaults, the others kept', s && s.volumes === '100 100' && s.muted === '0',
        s && `${s.volumes}, muted ${s.muted}`);
  await page.evaluate(() => {
    for (const k of ['sound.music_volume', 'game.vehicle', 'keys.pause']) localStorage.removeItem('kelto1:choice:' + k);
  });

  // The records table: a race kept there with its replay (the one driven above) is listed
  // by F3 over the view; Enter watches it, the table comes back after it, Escape closes it.
  const table = 'kelto1 records 1\n2026-12-11 08:00:00\tRacingCar\t7\t2\tGinza\t120\t400\t20261211-080000.k1r\n';
  await page.evaluate((table, replay) => {
    const hex = [...new TextEncoder().encode(table)].map((b) => b.toString(16).padStart(2, '0')).join('');
    localStorage.setItem('kelto1:/kelto1/records.txt', hex);
    localStorage.setItem('kelto1:/kelto1/records/20261211-080000.k1r', replay);
  }, table, lastRace);
  await page.reload({waitUntil: 'load'});
  s = await waitFor(page, (s) => s.title === '1' && s.ghost_ms !== undefined, 10000);
  console.log(`the ghost of the race kept (${lastRace.length / 2} bytes) was traced in ${s && s.ghost_ms} ms, the title showing`);
  await page.focus('#screen');
  await page.keyboard.press('F3');
  s = await waitFor(page, (s) => s.panel !== undefined && s.panel !== '0', 3000);
  check('F3 shows the records table with the race kept', s !== null && s.panel === '4' && s.panel_pick === '0', s && s.panel);
  const boxesHidden = await page.evaluate(() => ['carsel-box', 'delay'].every((id) => getComputedStyle(document.getElementById(id)).display === 'none'));
  check('no box of the title screen shows over the table', boxesHidden);
  await page.keyboard.press('Enter');
  s = await waitFor(page, (s) => s.caption === 'REPLAY' && s.panel === '0', 5000);
  check('Enter watches the race\'s replay', s !== null);
  await page.keyboard.down('ArrowRight');
  s = await waitFor(page, (s) => s.title === '1' && s.panel === '4', 30000);
  await page.keyboard.up('ArrowRight');
  check('after the replay the table is back', s !== null);
  await page.keyboard.press('Escape');
  s = await waitFor(page, (s) => s.panel === '0' && s.title === '1', 3000);
  check('Escape closes the table, the title stays', s !== null);

  // The best race's ghost drives beside the player in the next race; G hides it and shows
  // it again, and the choice is kept.
  await page.keyboard.down('Control'); await sleep(100); await page.keyboard.up('Control');
  s = await waitFor(page, (s) => s.banner === '' && s.title === '0', 15000);
  let seen = await until(async () => (await ghostPixels(page)) > 0, 10000);
  check('the ghost\'s outline (A0F0FF) is on the canvas in the next race', s !== null && seen);
  await page.keyboard.press('g');
  s = await waitFor(page, (s) => s.ghost === '0', 3000);
  // The frame on the canvas when G was pressed may still have it: from the next one on.
  const hiddenFrom = (await state(page)).frames;
  await waitFor(page, (s) => s.frames > hiddenFrom, 3000);
  let shownWhileHidden = 0;
  while ((await state(page)).frames < hiddenFrom + 12) { shownWhileHidden += await ghostPixels(page); await sleep(20); }
  check('G hides the ghost', s !== null && shownWhileHidden === 0, shownWhileHidden);
  check('the ghost hidden is kept in the browser', (await page.evaluate(() => localStorage.getItem('kelto1:choice:game.ghost'))) === 'no');
  await page.keyboard.press('g');
  seen = await until(async () => (await ghostPixels(page)) > 0, 10000);
  check('G again shows it', seen);
  await page.keyboard.press('Escape');
  await waitFor(page, (s) => s.title === '1', 5000);

  // A damaged stored value is a damaged file to the game: the title still comes.
  await page.evaluate(() => localStorage.setItem('kelto1:/kelto1/car.dat', 'not a record'));
  await page.reload({waitUntil: 'load'});
  s = await waitFor(page, (s) => s.title === '1', 10000);
  check('a damaged stored record still gives the title', s !== null, s && `best ${s.best}, delay ${s.delay}`);

  // A game controller, as the browser reports one (a stand-in for navigator.getGamepads,
  // there from the start as a plugged-in pad is): its first button accelerates and its
  // second brakes, with no key held.
  const padPage = await browser.newPage();
  await padPage.evaluateOnNewDocument(() => {
    localStorage.setItem('kelto1:/kelto1/car.dat', '0000000007000000');  // delay 0, after the damaged one above
    const button = () => ({pressed: false, value: 0});
    window.k1pad = {connected: true, mapping: 'standard', axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, button)};
    navigator.getGamepads = () => [window.k1pad];
  });
  await padPage.goto(url, {waitUntil: 'load'});
  s = await waitFor(padPage, (s) => s.title === '1', 10000);
  await padPage.focus('#screen');
  await padPage.keyboard.down('Control'); await sleep(100); await padPage.keyboard.up('Control');
  s = await waitFor(padPage, (s) => s.banner === '' && s.title === '0', 15000);
  check('a race starts with a game controller plugged in', s !== null);
  await padPage.evaluate(() => { window.k1pad.buttons[0].pressed = true; });
  // Within the first seconds, before traffic from behind can push the standing car along.
  s = await waitFor(padPage, (s) => Number(s.speed) >= 20, 3000);
  check('the controller\'s first button accelerates', s !== null, (await state(padPage)).speed);
  await padPage.evaluate(() => { window.k1pad.buttons[0].pressed = false; window.k1pad.buttons[1].pressed = true; });
  s = await waitFor(padPage, (s) => Number(s.speed) === 0, 8000);
  check('its second button brakes to a stop', s !== null, (await state(padPage)).speed);
  await padPage.close();

  check('every file the page asked for was there (the tab\'s icon too)', missing.length === 0, missing.join(', '));

  await browser.close();
  console.log(`page test: ${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
})().catch((e) => { console.log('page test: ' + e.message); process.exit(1); });
