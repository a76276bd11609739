// The board page served by a real board, in Debian's Chromium: the tables in their tabs
// (at a desk and on a phone), and a race's "watch" and "race its ghost" opening the game's
// page, which plays the board's replay in its own player and traces it as the ghost.
// usage: node page_test.js BOARD_URL NAME_EXPECTED
const path = require('path');
const puppeteer = require(path.join(__dirname, '../web/node_modules/puppeteer-core'));

const [url, name] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failed = 0, passed = 0;
function check(what, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail !== undefined ? ': ' + detail : ''}`);
}
async function until(page, fn, ms, arg) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await page.evaluate(fn, arg).catch(() => null);
    if (v) return v;
    if (Date.now() > end) return null;
    await sleep(50);
  }
}
const gameState = () => window.Module && Object.assign({frames: Module.k1frames || 0}, Module.k1state || {});

(async () => {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1100, height: 800});
    await page.goto(url + '/board/');
    const rows = await until(page, () => document.body.dataset.loaded === 'all' &&
      Array.from(document.querySelectorAll('#table tbody tr')).map((r) => r.textContent), 20000);
    check('the all-time table shows the board\'s races', rows && rows.length >= 2, rows && rows.join(' | '));
    check('the best first, by name', rows && rows[0].includes(name), rows && rows[0]);
    const challenge = await page.$eval('#challenge-line', (e) => e.textContent);
    check('today\'s challenge is shown', /from a fresh game/.test(challenge), challenge);
    await page.click('button[data-table="slowed"]');
    const slowed = await until(page, () => document.body.dataset.loaded === 'slowed' &&
      document.querySelector('#about').textContent, 10000);
    check('the slowed tab shows its own table', slowed && /frame delay/.test(slowed), slowed);

    // On a phone: the same tables, nothing wider than the screen.
    const phone = await browser.newPage();
    await phone.emulate({viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
      userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile'});
    await phone.goto(url + '/board/');
    const fits = await until(phone, () => document.body.dataset.loaded === 'all' &&
      document.querySelectorAll('#table tbody tr').length >= 2 &&
      [document.documentElement.scrollWidth, window.innerWidth], 20000);
    check('on a phone the table fits the screen', fits && fits[0] <= 390 && fits[1] === 390, fits && fits.join(', '));
    await phone.close();
    await page.bringToFront();

    // Watch: the game's page plays the board's replay in its own player.
    const watch = await page.$eval('#table tbody tr a', (a) => a.href).catch(() => null);
    await page.click('button[data-table="all"]');
    await until(page, () => document.body.dataset.loaded === 'all', 10000);
    const href = await page.$eval('#table tbody tr a', (a) => a.href);
    await page.goto(href);
    const playing = await until(page, () => {
      const s = window.Module && Module.k1state;
      return s && s.caption === 'REPLAY' && s.title === '0' && Module.k1frames;
    }, 60000);
    const later = playing && await until(page, (f) => Module.k1frames > f + 30 && Module.k1frames, 20000, playing);
    check('"watch" plays the race in the game\'s player', playing && later, `${href}: frames ${playing} then ${later}`);
    check('from the board\'s replay', watch && /\?watch=%2Fapi%2Fv1%2Freplays%2F[0-9a-f]{16}$/.test(watch), watch);

    // Race its ghost: the game's page traces the board's replay as the ghost.
    const ghost = href.replace('?watch=', '?ghost=');
    await page.goto(ghost);
    const traced = await until(page, () => window.Module && Module.k1state && Module.k1state.ghost_ms !== undefined &&
      Module.k1state.title === '1' && document.getElementById('notice').textContent + '|', 60000);
    check('"race its ghost" takes the race as the ghost', traced && !/ghost/.test(traced), traced);
  } finally {
    await browser.close();
  }
  console.log(`board page test: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})().catch((e) => { console.error(e); process.exit(1); });
