'use strict';
// profile/get under load: CLIENTS signed-in HTTP clients (one keep-alive connection each, one
// request in flight each, like the game) each ask for a random player's profile RATE times a
// second for SECONDS seconds; a request's latency counts from when it was due, so a server that
// falls behind shows it (no coordinated omission). Then the same clients on the same connections
// ask GET /health (the cheapest route: parsing, the cookie lookup and a reply, no profile) at the
// same pace: the reference of the same run. Last, the clients ask profile/get as fast as they
// can (closed loop), which gives the server's saturation rate (its latency there is only
// CLIENTS / rate, queueing). The clients run in WORKERS processes so they are not the bottleneck.
// Prints the three, then
//   profile_get p50_ms=A p99_ms=B ref_p99_ms=C ratio_p99=B/C target_p99_ms=20 PASS|FAIL
// Env: SECONDS (default 5), CLIENTS (100), RATE (10 per client per second), WORKERS (4),
// STORE (postgres:// URL; default SQLite in memory). `--postgres` starts a throwaway PostgreSQL
// cluster for the run.

const { fork } = require('node:child_process');
const http = require('node:http');
const os = require('node:os');
const { startServer, postFrom } = require('../test/helpers');
const { startPostgres } = require('../test/services');

const SECONDS = Number(process.env.SECONDS || 5);
const CLIENTS = Number(process.env.CLIENTS || 100);
const WORKERS = Number(process.env.WORKERS || 4);
const RATE = Number(process.env.RATE || 10);
const WARMUP_MS = 3000; // per case: the first requests run before the JIT has compiled the route
const TARGET_P99_MS = 20;

// ---- worker -------------------------------------------------------------------------------------

function request(agent, url, method, path, body, key) {
  const data = body === undefined ? null : Buffer.from(JSON.stringify(body));
  return new Promise((resolve, reject) => {
    const req = http.request(url + path, {
      method, agent,
      headers: { cookie: `auth_key=${key}; `, ...(data ? { 'content-type': 'application/json', 'content-length': data.length } : {}) },
    }, (res) => {
      let n = 0;
      res.on('data', (d) => { n += d.length; });
      res.on('end', () => resolve({ status: res.statusCode, bytes: n }));
    });
    req.on('error', reject);
    req.end(data);
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// rate: requests per second per client, or 0 for as fast as the answers come.
async function phase(clients, targets, until, measureFrom, ask, rate) {
  const stats = { done: 0, failed: 0, lat: [] };
  const interval = rate ? 1000 / rate : 0;
  await Promise.all(clients.map(async (c) => {
    // Spread the clients' schedules over one interval.
    let due = performance.now() + Math.random() * interval;
    while (Date.now() < until) {
      if (interval) {
        const wait = due - performance.now();
        if (wait > 0) await sleep(wait);
      }
      const t = interval ? due : performance.now();
      due += interval;
      const r = await ask(c, targets[Math.floor(Math.random() * targets.length)]);
      const now = Date.now();
      if (now < measureFrom) continue;
      if (r.status !== 200) stats.failed++;
      else {
        stats.done++;
        stats.lat.push(performance.now() - t);
      }
    }
  }));
  return stats;
}

async function worker({ url, clients, targets, seconds, rate }) {
  for (const c of clients) c.agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  process.send({ ready: true });
  const start = await new Promise((resolve) => process.once('message', (m) => resolve(m.start)));
  const len = seconds * 1000;
  const getProfile = (c, u) => request(c.agent, url, 'POST', '/store-api/client/profile/get', { username: u }, c.key);
  const at = (n) => start + n * (WARMUP_MS + len);
  const profile = await phase(clients, targets, at(1), at(0) + WARMUP_MS, getProfile, rate);
  const ref = await phase(clients, targets, at(2), at(1) + WARMUP_MS,
    (c) => request(c.agent, url, 'GET', '/health', undefined, c.key), rate);
  const flat = await phase(clients, targets, at(3), at(2) + WARMUP_MS, getProfile, 0);
  for (const c of clients) c.agent.destroy();
  process.send({ profile, ref, flat });
}

// ---- coordinator ------------------------------------------------------------------------------

async function accounts(server) {
  const out = [];
  for (let i = 0; i < CLIENTS; i++) {
    const user = `prof${String(i).padStart(3, '0')}`;
    const password = `pw-${user}`;
    // Sign-ups and sign-ins are limited per address: the users come from many (127/8).
    const from = `127.0.${1 + Math.floor(i / 10)}.${1 + (i % 10)}`;
    const reg = await postFrom(server, from, '/store-api/auth/register',
      { email: `${user}@example.com`, username: user, password, name: `Name ${user}` });
    if (reg.status !== 200) throw new Error(`register ${user}: ${reg.status} ${reg.text}`);
    const login = await postFrom(server, from, '/store-api/auth/login', { username: user, password });
    const { key } = JSON.parse(login.text);
    // A profile as a player leaves it: a ptime and a status.
    await postFrom(server, from, '/store-api/client/game/change_status',
      { game: 'dress-game', game_status: 'playing', status: 'Playing Dress Up : Profile' }, key);
    out.push({ user, key });
  }
  return out;
}

const pct = (sorted, p) => (sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))] : NaN);

function summary(all, k) {
  const lat = all.flatMap((s) => s[k].lat).sort((a, b) => a - b);
  return {
    rate: all.reduce((n, s) => n + s[k].done, 0) / SECONDS,
    failed: all.reduce((n, s) => n + s[k].failed, 0),
    p50: pct(lat, 0.5),
    p99: pct(lat, 0.99),
  };
}

async function main() {
  let pg = null;
  let store = process.env.STORE || '';
  if (process.argv.includes('--postgres')) {
    pg = await startPostgres();
    store = pg.adminUrl;
  }
  const server = await startServer(store ? ['--store', store] : ['--data', ':memory:']);
  try {
    const users = await accounts(server);
    const targets = users.map((u) => u.user);
    const workers = [];
    for (let w = 0; w < WORKERS; w++) {
      const child = fork(__filename, ['--worker'], { stdio: ['ignore', 'inherit', 'inherit', 'ipc'] });
      const ready = new Promise((resolve, reject) => {
        child.once('message', resolve);
        child.once('exit', (code) => reject(new Error(`worker exited with ${code}`)));
      });
      child.send({ url: server.url, clients: users.filter((_, i) => i % WORKERS === w), targets, seconds: SECONDS, rate: RATE });
      workers.push({ child, ready });
    }
    await Promise.all(workers.map((w) => w.ready));
    const results = workers.map((w) => new Promise((resolve) => w.child.on('message', (m) => m.flat && resolve(m))));
    const start = Date.now() + 100;
    for (const w of workers) w.child.send({ start });
    const all = await Promise.all(results);
    const p = summary(all, 'profile');
    const r = summary(all, 'ref');
    const sat = summary(all, 'flat');
    const f = (x) => x.toFixed(2);
    console.log(`store ${store ? 'postgres' : 'sqlite'}, ${CLIENTS} clients in ${WORKERS} processes, ` +
      `${RATE} requests a second each, ${SECONDS} s per case, ${os.cpus().length} processors`);
    console.log(`profile/get         ${p.rate.toFixed(0)} req/s  p50 ${f(p.p50)} ms  p99 ${f(p.p99)} ms  failed ${p.failed}`);
    console.log(`GET /health (ref)   ${r.rate.toFixed(0)} req/s  p50 ${f(r.p50)} ms  p99 ${f(r.p99)} ms  failed ${r.failed}`);
    console.log(`profile/get flat out ${sat.rate.toFixed(0)} req/s  p50 ${f(sat.p50)} ms  p99 ${f(sat.p99)} ms  failed ${sat.failed}`);
    const pass = p.p99 <= TARGET_P99_MS && p.failed === 0 && p.rate >= 0.9 * CLIENTS * RATE;
    console.log(`profile_get p50_ms=${f(p.p50)} p99_ms=${f(p.p99)} ref_p99_ms=${f(r.p99)} ratio_p99=${f(p.p99 / r.p99)} ` +
      `target_p99_ms=${TARGET_P99_MS} ${pass ? 'PASS' : 'FAIL'}`);
    process.exitCode = pass ? 0 : 1;
  } finally {
    await server.stop();
    if (pg) pg.stop();
  }
}

if (process.argv[2] === '--worker') {
  process.once('message', (m) => worker(m).catch((e) => {
    process.stderr.write(`${e.stack || e}\n`);
    process.exit(1);
  }));
} else {
  main().catch((e) => {
    process.stderr.write(`${e.stack || e}\n`);
    process.exit(1);
  });
}
