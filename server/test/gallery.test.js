'use strict';
// The web gallery as a visitor's browser shows it: Debian's chromium driven by playwright-core
// (skipped, saying so, when chromium is not installed), plus the HTML itself: paging, escaping,
// 404 pages, right to left in Arabic and link preview metadata.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startServer, freshDatabase, PG_ADMIN } = require('./helpers');
const { openStore } = require('../src/store');
const { openRepo } = require('../src/dressup/repo');
const { loadLooks } = require('../src/dressup/outfit');
const { outfitCode } = require('../src/dressup/outfit-code');

const CHROMIUM = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => fs.existsSync(p));
const REFERENCE = path.join(__dirname, 'reference', 'gallery-outfit.png');
const THUMB = fs.readFileSync(path.join(__dirname, '..', '..', 'tests', 'reference', 'outfit_thumbnail.png'));
const SCRIPT_NAME = '<script>window.hacked=1</script>Ada "&" \'x\'';
const OUTFITS = 30; // more than one page of 24

let server;
let dir;
let featured; // the outfit with the thumbnail, a name with markup and two likes
const looks = loadLooks();

function outfit(top, hairColour) {
  const dic = {};
  for (const p of looks.parts) dic[p.part] = p.default;
  Object.assign(dic, { Body: 'Woman3', Hair: 'Hair3', Top: top, Hair_color: hairColour });
  return JSON.stringify({ dic });
}

// The store filled before the server starts: accounts with names the registration would refuse
// (an older server, an import), so the pages must escape what they show.
before(async () => {
  let args;
  let store;
  if (PG_ADMIN) {
    const url = await freshDatabase();
    store = await openStore({ store: url });
    args = ['--store', url];
  } else {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-gallery-'));
    store = await openStore({ data: dir });
    args = ['--data', dir];
  }
  try {
    await store.createAccount({ username: 'scripty', email: 's@example.com', name: SCRIPT_NAME, password: null },
      { name: SCRIPT_NAME });
    await store.createAccount({ username: 'layla', email: 'l@example.com', name: 'ليلى', password: null }, { name: 'ليلى' });
    const repo = openRepo(store);
    const t0 = Date.UTC(2026, 0, 1);
    for (let i = 0; i < OUTFITS; i++) {
      await repo.insert(`c0000000000${String(i).padStart(2, '0')}`, i % 2 ? 'layla' : 'scripty',
        outfit(i % 3 ? 'TopTee' : 'TopBlouse', '#FF0000FF'), t0 + i * 1000);
    }
    featured = await repo.get(`c0000000000${OUTFITS - 2}`); // scripty's newest
    await repo.putThumbnail(featured.id, require('node:crypto').createHash('sha256').update(THUMB).digest('hex'), THUMB);
    await repo.like(featured.seq, 'layla', t0);
    await repo.like(featured.seq, 'scripty', t0);
    featured = await repo.get(featured.id);
  } finally {
    await store.close();
  }
  server = await startServer(args);
});
after(async () => {
  await server.stop();
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

const get = (route, headers = {}) => fetch(server.url + route, { headers, redirect: 'manual' });

test('the gallery lists the newest outfits first, a page at a time', async () => {
  const r = await get('/gallery/');
  assert.equal(r.status, 200);
  assert.match(r.headers.get('content-type'), /text\/html/);
  assert.match(r.headers.get('content-security-policy'), /default-src 'none'/);
  const html = await r.text();
  const ids = [...html.matchAll(/href="\/gallery\/(c[0-9a-z]+)"/g)].map((m) => m[1]);
  assert.equal(ids.length, 24);
  assert.equal(ids[0], `c0000000000${OUTFITS - 1}`);
  assert.equal(ids[23], `c0000000000${String(OUTFITS - 24).padStart(2, '0')}`);
  const older = /href="(\/gallery\/\?before=\d+)"/.exec(html);
  assert.ok(older, 'a link to older outfits');
  const next = await (await get(older[1])).text();
  const rest = [...next.matchAll(/href="\/gallery\/(c[0-9a-z]+)"/g)].map((m) => m[1]);
  assert.deepEqual(rest, Array.from({ length: OUTFITS - 24 }, (_, i) => `c0000000000${String(OUTFITS - 25 - i).padStart(2, '0')}`));
  assert.doesNotMatch(next, /before=/); // the last page
});

test('names are shown as text, never as markup', async () => {
  for (const route of ['/gallery/', `/gallery/${featured.id}`]) {
    const html = await (await get(route)).text();
    assert.doesNotMatch(html, /<script/i, route);
    assert.ok(html.includes('&lt;script&gt;window.hacked=1&lt;/script&gt;Ada &quot;&amp;&quot; &#39;x&#39;'), route);
  }
});

test('an outfit page has its picture, publisher, likes, code and link preview', async () => {
  const html = await (await get(`/gallery/${featured.id}`)).text();
  const code = outfitCode(JSON.parse(featured.data).dic, looks.parts);
  // The code the game itself writes for this look (avatar/outfit_code_test.cpp, docs/outfit-code.md).
  assert.equal(code, 'AQAGV29tYW4zEQZUb3BUZWWF_wAA__Q0km8');
  assert.ok(html.includes(`<output class="code" id="code">${code}</output>`));
  assert.ok(html.includes(`href="dressup://outfit/${code}"`));
  assert.match(html, /2 likes/);
  const meta = (p) => (new RegExp(`<meta property="${p}" content="([^"]*)">`).exec(html) || [])[1];
  assert.equal(meta('og:image'), `${server.url}/dressup/thumbnails/${featured.thumb}.png`);
  assert.equal(meta('og:url'), `${server.url}/gallery/${featured.id}`);
  assert.match(meta('og:title'), /^Outfit by &lt;script&gt;/);
  assert.match(meta('og:description'), /2 likes/);
});

test('Arabic viewers get the page right to left, by header or by ?lang=ar', async () => {
  for (const [route, headers] of [[`/gallery/${featured.id}?lang=ar`, {}], ['/gallery/', { 'accept-language': 'ar-EG,ar;q=0.9,en;q=0.5' }]]) {
    const html = await (await get(route, headers)).text();
    assert.match(html, /<html lang="ar" dir="rtl">/, route);
    assert.match(html, /معرض الأزياء/, route);
  }
  const en = await (await get('/gallery/', { 'accept-language': 'de-DE,en;q=0.5' })).text();
  assert.match(en, /<html lang="en" dir="ltr">/);
});

test('an id that is no id, an unknown outfit and a bad page are 404 pages', async () => {
  for (const route of ['/gallery/not-an-id', '/gallery/c99999999999', '/gallery/%3Cscript%3E', '/gallery/?before=abc',
    '/gallery/?before=0', '/gallery/?before=99999999999999999999']) {
    const r = await get(route);
    assert.equal(r.status, 404, route);
    const html = await r.text();
    assert.match(html, /<html lang="en"/, route);
    assert.doesNotMatch(html, /<script/i, route);
  }
});

// Pixels whose colour moved by more than `tolerance` in any channel, counted in a blank page.
async function differingPixels(browser, a, b, tolerance = 48) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async ([x, y, tol]) => {
      const load = (data) => new Promise((resolve, reject) => {
        const img = new Image();
        img.onload = () => resolve(img);
        img.onerror = reject;
        img.src = `data:image/png;base64,${data}`;
      });
      const [p, q] = await Promise.all([load(x), load(y)]);
      if (p.width !== q.width || p.height !== q.height) return { size: [p.width, p.height, q.width, q.height] };
      const px = (img) => {
        const c = document.createElement('canvas');
        c.width = img.width;
        c.height = img.height;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        return g.getImageData(0, 0, img.width, img.height).data;
      };
      const d1 = px(p);
      const d2 = px(q);
      let off = 0;
      for (let i = 0; i < d1.length; i += 4) {
        const d = Math.max(Math.abs(d1[i] - d2[i]), Math.abs(d1[i + 1] - d2[i + 1]), Math.abs(d1[i + 2] - d2[i + 2]));
        if (d > tol) off++;
      }
      return { off, total: d1.length / 4 };
    }, [a.toString('base64'), b.toString('base64'), tolerance]);
  } finally {
    await page.close();
  }
}

test('in a real browser: pictures load, the code shows, markup stays text, Arabic is right to left',
  { skip: !CHROMIUM && 'chromium is not installed (scripts/bootstrap installs it): the browser checks are skipped' },
  async () => {
    const { chromium } = require('playwright-core');
    const browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
    try {
      const page = await browser.newPage({ viewport: { width: 900, height: 640 } });
      await page.goto(`${server.url}/gallery/`);
      // The cards' pictures load lazily: wait (bounded) for the first row to arrive.
      await page.waitForFunction(() => [...document.querySelectorAll('.card img')].slice(0, 4)
        .every((i) => i.complete && i.naturalWidth > 0), null, { timeout: 10000 }).catch(() => {});
      const pictures = await page.$$eval('.card img', (imgs) => imgs.slice(0, 4).map((i) => [i.complete, i.naturalWidth]));
      assert.equal(pictures.length, 4);
      for (const [complete, width] of pictures) assert.ok(complete && width > 0, 'every card picture loads');

      const code = 'AQAGV29tYW4zEQZUb3BUZWWF_wAA__Q0km8';
      await page.goto(`${server.url}/gallery/${featured.id}`);
      const picture = await page.$eval('article img', (i) => ({ w: i.naturalWidth, h: i.naturalHeight }));
      assert.deepEqual(picture, { w: 256, h: 256 });
      assert.equal(await page.textContent('#code'), code);
      assert.equal(await page.textContent('.publisher'), SCRIPT_NAME);
      assert.equal(await page.evaluate(() => window.hacked), undefined);
      const shot = await page.screenshot({ fullPage: false });
      if (process.env.DRESSUP_UPDATE_REFERENCES) {
        fs.mkdirSync(path.dirname(REFERENCE), { recursive: true });
        fs.writeFileSync(REFERENCE, shot);
      }
      const diff = await differingPixels(browser, shot, fs.readFileSync(REFERENCE));
      assert.ok(diff.off !== undefined, `screenshot size differs from the reference: ${JSON.stringify(diff.size)}`);
      assert.ok(diff.off < diff.total / 200, `${diff.off} of ${diff.total} pixels differ from ${REFERENCE}`);

      await page.goto(`${server.url}/gallery/${featured.id}?lang=ar`);
      assert.equal(await page.evaluate(() => getComputedStyle(document.body).direction), 'rtl');
      // Right to left: the title starts at the right edge, the picture is right of the details.
      const title = await page.$eval('header h1', (h) => h.firstElementChild.getBoundingClientRect().right);
      assert.ok(title > 900 - 60, `the title ends near the right edge (${title})`);
      const [img, details] = await Promise.all(['article img', '.details'].map((s) => page.$eval(s, (e) => e.getBoundingClientRect().left)));
      assert.ok(img > details, 'the picture comes first on the right');
      // The code itself stays left to right, as the game reads it.
      assert.equal(await page.$eval('#code', (e) => getComputedStyle(e).direction), 'ltr');
    } finally {
      await browser.close();
    }
  });
