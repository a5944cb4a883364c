'use strict';
// The in-memory rate limiter and the task limit, without a server.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { MemoryRateLimiter, TaskLimit, Busy, keyFor, clientAddress } = require('../src/ratelimit');

function clock(start = 1_000_000) {
  const c = { t: start, now: () => c.t };
  return c;
}

test('a fixed window allows `limit` hits, refuses the rest until it closes, per key', async () => {
  const c = clock();
  const rl = new MemoryRateLimiter({ now: c.now });
  const rule = { limit: 3, windowMs: 1000 };
  for (let i = 1; i <= 3; i++) {
    assert.deepEqual(await rl.hit('a', rule), { allowed: true, count: i, retryAfterMs: 0 });
    c.t += 100;
  }
  assert.deepEqual(await rl.hit('a', rule), { allowed: false, count: 4, retryAfterMs: 700 });
  assert.deepEqual(await rl.allowed('a', rule), { allowed: false, count: 4, retryAfterMs: 700 });
  // Another key has its own window; allowed() counts nothing.
  assert.deepEqual(await rl.allowed('b', rule), { allowed: true, count: 0, retryAfterMs: 0 });
  assert.deepEqual(await rl.hit('b', rule), { allowed: true, count: 1, retryAfterMs: 0 });
  c.t += 699;
  assert.equal((await rl.hit('a', rule)).allowed, false);
  c.t += 1;
  assert.deepEqual(await rl.hit('a', rule), { allowed: true, count: 1, retryAfterMs: 0 });
});

test('the table of windows stays bounded: closed windows go first, then the oldest', async () => {
  const c = clock();
  const rl = new MemoryRateLimiter({ now: c.now, maxKeys: 3 });
  const short = { limit: 1, windowMs: 10 };
  const long = { limit: 1, windowMs: 10_000 };
  await rl.hit('closes-soon', short);
  await rl.hit('old', long);
  await rl.hit('young', long);
  c.t += 20;
  await rl.hit('new1', long); // room made by dropping the closed window
  assert.equal(rl.size, 3);
  assert.equal((await rl.allowed('old', long)).count, 1);
  await rl.hit('new2', long); // nothing closed: the oldest open window goes
  assert.equal(rl.size, 3);
  assert.equal((await rl.allowed('old', long)).count, 0);
  assert.equal((await rl.allowed('young', long)).count, 1);
});

test('over random sequences no window lets more than `limit` hits through, and none is refused early', async () => {
  const seed = Number(process.env.RATELIMIT_SEED) || Date.now() % 100_000;
  console.log(`ratelimit random seed ${seed} (set RATELIMIT_SEED to repeat)`);
  let s = seed;
  const rand = (n) => { s = (s * 1103515245 + 12345) % 2147483648; return s % n; };
  for (let run = 0; run < 50; run++) {
    const c = clock();
    const rule = { limit: 1 + rand(5), windowMs: 50 + rand(200) };
    const rl = new MemoryRateLimiter({ now: c.now });
    const model = new Map(); // key -> {start, allowed}
    for (let step = 0; step < 300; step++) {
      c.t += rand(3) === 0 ? rand(2 * rule.windowMs) : rand(10);
      const key = 'k' + rand(3);
      let m = model.get(key);
      if (!m || c.t >= m.start + rule.windowMs) model.set(key, (m = { start: c.t, allowed: 0 }));
      const expected = m.allowed < rule.limit;
      if (expected) m.allowed++;
      const got = await rl.hit(key, rule);
      assert.equal(got.allowed, expected, `seed ${seed} run ${run} step ${step}`);
      assert.ok(got.allowed || (got.retryAfterMs > 0 && got.retryAfterMs <= rule.windowMs), `seed ${seed}`);
    }
  }
});

test('keys never carry the typed text; IPv4-mapped addresses count as IPv4', () => {
  const k = keyFor('login:acct', 'hunter2 typed as a name');
  assert.match(k, /^login:acct:[A-Za-z0-9_-]{22}$/);
  assert.ok(!k.includes('hunter2'));
  assert.equal(keyFor('login:acct', 'x'), keyFor('login:acct', 'x'));
  assert.notEqual(keyFor('login:acct', 'x'), keyFor('login:acct', 'X'));
  for (const [raw, want] of [['::ffff:127.0.0.2', '127.0.0.2'], ['10.1.2.3', '10.1.2.3'], ['::1', '::1'],
    ['2001:db8::ffff:1', '2001:db8::ffff:1'], [undefined, 'unknown']]) {
    assert.equal(clientAddress(raw), want, String(raw));
  }
});

test('the task limit runs at most `concurrency` at once and refuses what it cannot queue', async () => {
  const tl = new TaskLimit({ concurrency: 2, queue: 3, perKey: 2 });
  let running = 0;
  let peak = 0;
  const gates = [];
  const task = () => new Promise((resolve) => {
    running++;
    peak = Math.max(peak, running);
    gates.push(() => { running--; resolve(); });
  });
  const settled = [];
  const start = (key) => {
    const p = tl.run(key, task).then(() => 'done', (e) => (e instanceof Busy ? e.message : 'other'));
    settled.push(p);
    return p;
  };
  start('a'); start('a'); // running
  start('b'); start('c'); start('d'); // queued (3)
  const third = start('a'); // a already has two
  const full = start('e'); // queue full
  assert.equal(await third, 'too many attempts');
  assert.equal(await full, 'server busy');
  while (gates.length) {
    await new Promise((r) => setImmediate(r));
    gates.shift()();
    await new Promise((r) => setImmediate(r));
  }
  const results = await Promise.all(settled);
  assert.deepEqual(results, ['done', 'done', 'done', 'done', 'done', 'too many attempts', 'server busy']);
  assert.equal(peak, 2);
  // Failures free their slot too.
  assert.equal(await tl.run('a', () => Promise.reject(new Error('x'))).catch((e) => e.message), 'x');
  assert.equal(await tl.run('a', async () => 7), 7);
  assert.equal(tl.byKey.size, 0);
});
