'use strict';
// Gallery page time against the number of published outfits: the same server (SQLite) with 100
// and with 10,000 outfits by 100 players, each asked for the first page, a page in the middle and
// the last page; prints the median server time per page and
//   gallery ratio_10000_to_100=R target<=2 PASS|FAIL
// (paged by publication order on the outfits' primary key, so a page costs what it shows).
// Env: REQUESTS per page kind (default 200).

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startServer } = require('../test/helpers');
const { openStore } = require('../src/store');
const { openRepo } = require('../src/dressup/repo');
const { loadLooks } = require('../src/dressup/outfit');

const REQUESTS = Number(process.env.REQUESTS || 200);
const PLAYERS = 100;

async function fill(dir, outfits) {
  const store = await openStore({ data: dir });
  const looks = loadLooks();
  const dic = {};
  for (const p of looks.parts) dic[p.part] = p.default;
  try {
    for (let u = 0; u < PLAYERS; u++) {
      const name = `player${String(u).padStart(3, '0')}`;
      await store.createAccount({ username: name, email: `${name}@example.com`, name: `Player ${u}`, password: null },
        { name: `Player ${u}` });
    }
    const repo = openRepo(store);
    const tops = [...looks.get('Top')];
    store.db.exec('BEGIN');
    for (let i = 0; i < outfits; i++) {
      const data = JSON.stringify({ dic: { ...dic, Top: tops[i % tops.length] } });
      await repo.insert(`c${String(i).padStart(12, '0')}`, `player${String(i % PLAYERS).padStart(3, '0')}`, data, i);
    }
    store.db.exec('COMMIT');
    const liked = openRepo(store);
    for (let i = 0; i < outfits; i += 3) {
      const c = await liked.get(`c${String(i).padStart(12, '0')}`);
      await liked.like(c.seq, 'player000', i);
    }
  } finally {
    await store.close();
  }
}

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

async function measure(outfits) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-gallery-bench-'));
  await fill(dir, outfits);
  const server = await startServer(['--data', dir]);
  try {
    // The `before` of the first card of the middle and of the last page, from the pager links.
    const pages = { first: '/gallery/' };
    let route = '/gallery/';
    let n = 0;
    const pageCount = Math.ceil(outfits / 24);
    while (route) {
      const html = await (await fetch(server.url + route)).text();
      n++;
      if (n === Math.ceil(pageCount / 2)) pages.middle = route;
      const older = /href="(\/gallery\/\?before=\d+)"/.exec(html);
      if (!older) pages.last = route;
      route = older && older[1];
      if (n > 1000) throw new Error('paging does not end');
    }
    // Warm the server up (JIT, statement caches) so the first case is not paying for it.
    for (let i = 0; i < 100; i++) await (await fetch(server.url + pages.first)).text();
    const out = {};
    for (const [kind, r] of Object.entries(pages)) {
      const times = [];
      for (let i = 0; i < REQUESTS; i++) {
        const t0 = process.hrtime.bigint();
        const res = await fetch(server.url + r);
        await res.text();
        times.push(Number(process.hrtime.bigint() - t0) / 1e6);
        if (res.status !== 200) throw new Error(`${r}: ${res.status}`);
      }
      out[kind] = median(times);
    }
    return out;
  } finally {
    await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function main() {
  const small = await measure(100);
  const large = await measure(10000);
  console.log('outfits  first_ms  middle_ms  last_ms');
  for (const [n, m] of [[100, small], [10000, large]]) {
    console.log(`${String(n).padStart(7)}  ${m.first.toFixed(2).padStart(8)}  ${m.middle.toFixed(2).padStart(9)}  ${m.last.toFixed(2).padStart(7)}`);
  }
  const worst = Math.max(...['first', 'middle', 'last'].map((k) => large[k] / small[k]));
  console.log(`gallery ratio_10000_to_100=${worst.toFixed(2)} target<=2 ${worst <= 2 ? 'PASS' : 'FAIL'}`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
