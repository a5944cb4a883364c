'use strict';
// How the server grows with nodes: 1, 2 and 4 nodes on one PostgreSQL with Redis, then one SQLite
// node, each under the same load: CLIENTS Socket.IO clients spread over the nodes (round robin),
// two per user (a player on two devices: clients 2k and 2k+1, so on two nodes when there are
// several), each listening (CHILD_ADD) on its user's feed, each running
// a closed loop of GETs of its profile and INSERTs into its feed (WRITE_SHARE of the operations),
// one request in flight per client. The load runs in WORKERS processes so the clients are not the
// bottleneck. Prints a table of acknowledged operations per second and p99 latency, then
//   scale ratio_4_to_1=R target=2.5 PASS|FAIL
//   scale sqlite_reads_vs_pg=R target>=0.8 PASS|FAIL
// Env: SECONDS_PER_CASE (default 10 per configuration), CLIENTS (400), WRITE_SHARE (0.2),
// WORKERS (4), NODE_COUNTS ("1 2 4").

const { fork } = require('node:child_process');
const os = require('node:os');
const ioClient = require('socket.io-client');
const { startServer, postFrom, connect, sleep } = require('../test/helpers');
const { startPostgres, startRedis } = require('../test/services');

const SECONDS = Number(process.env.SECONDS_PER_CASE || 10);
const CLIENTS = Number(process.env.CLIENTS || 400);
const USERS = Math.ceil(CLIENTS / 2);
const WRITE_SHARE = Number(process.env.WRITE_SHARE || 0.2);
const WORKERS = Number(process.env.WORKERS || 4);
const NODE_COUNTS = (process.env.NODE_COUNTS || '1 2 4').split(/\s+/).filter(Boolean).map(Number);
const WARMUP_MS = 2000;

// ---- worker: runs its share of clients and reports what they did ---------------------------

async function worker({ clients, seconds, writeShare }) {
  const conns = [];
  for (const c of clients) {
    const socket = ioClient(c.url, { transports: ['websocket'], reconnection: false, forceNew: true });
    await new Promise((resolve, reject) => {
      socket.on('connect', resolve);
      socket.on('connect_error', reject);
    });
    const emit = (...args) => new Promise((resolve) => socket.emit(...args, (...ack) => resolve(ack)));
    const [e0] = await emit('SETKEY', c.key);
    if (e0.error !== undefined) throw new Error(`SETKEY: ${e0.error}`);
    await emit('ADD_LISTENER', `/users/${c.user}/feed/`, 'CHILD_ADD');
    conns.push({ ...c, socket, emit });
  }
  process.send({ ready: true });
  const start = await new Promise((resolve) => process.once('message', (m) => resolve(m.start)));
  const measureFrom = start + WARMUP_MS;
  const until = measureFrom + seconds * 1000;
  const stats = { reads: 0, writes: 0, failed: 0, events: 0, lat: [] };
  for (const c of conns) c.socket.on('EVENT', () => { if (Date.now() >= measureFrom) stats.events++; });
  let n = 0;
  await Promise.all(conns.map(async (c) => {
    while (Date.now() < until) {
      const write = Math.random() < writeShare;
      const t = process.hrtime.bigint();
      const ack = write
        ? await c.emit('INSERT', `/users/${c.user}/feed/`, { n: n++, t: Date.now() }, null)
        : await c.emit('GET', `/users/${c.user}/profile/`);
      const now = Date.now();
      if (now < measureFrom || now > until) continue;
      if (ack.length !== 2) {
        stats.failed++;
        continue;
      }
      if (write) stats.writes++;
      else stats.reads++;
      stats.lat.push(Number(process.hrtime.bigint() - t) / 1e6);
    }
  }));
  for (const c of conns) c.socket.close();
  process.send({ stats });
}

// ---- coordinator -----------------------------------------------------------------------------

async function users(server) {
  const out = [];
  for (let i = 0; i < USERS; i++) {
    const user = `load${String(i).padStart(3, '0')}`;
    const password = `pw-${user}`;
    // Sign-ups and sign-ins are limited per address: the load's users come from many (127/8).
    const from = `127.0.${1 + Math.floor(i / 10)}.${1 + (i % 10)}`;
    const reg = await postFrom(server, from, '/store-api/auth/register',
      { email: `${user}@example.com`, username: user, password, name: `Name ${user}` });
    if (reg.status !== 200) throw new Error(`register ${user}: ${reg.status} ${reg.text}`);
    const c = await connect(server, { from });
    const [, r] = await c.emit('LOGIN', user, password);
    await c.emit('UPDATE', `/users/${user}/profile/`, { bio: 'x'.repeat(80), level: i, tags: { a: 1, b: 2 } });
    c.close();
    out.push({ user, key: r.key });
  }
  return out;
}

async function runLoad(nodes) {
  const accounts = await users(nodes[0]);
  const clients = Array.from({ length: CLIENTS }, (_, i) => ({
    url: nodes[i % nodes.length].url, ...accounts[Math.floor(i / 2)],
  }));
  const workers = [];
  for (let w = 0; w < WORKERS; w++) {
    const share = clients.filter((_, i) => i % WORKERS === w);
    const child = fork(__filename, ['--worker'], { stdio: ['ignore', 'inherit', 'inherit', 'ipc'] });
    const ready = new Promise((resolve, reject) => {
      child.once('message', resolve);
      child.once('exit', (code) => reject(new Error(`worker exited with ${code}`)));
    });
    child.send({ clients: share, seconds: SECONDS, writeShare: WRITE_SHARE });
    workers.push({ child, ready });
  }
  await Promise.all(workers.map((w) => w.ready));
  const start = Date.now() + 100;
  const results = workers.map((w) => new Promise((resolve) => w.child.on('message', (m) => m.stats && resolve(m.stats))));
  for (const w of workers) w.child.send({ start });
  const all = await Promise.all(results);
  const lat = all.flatMap((s) => s.lat).sort((a, b) => a - b);
  const sum = (k) => all.reduce((n, s) => n + s[k], 0);
  return {
    ops: (sum('reads') + sum('writes')) / SECONDS,
    reads: sum('reads') / SECONDS,
    writes: sum('writes') / SECONDS,
    failed: sum('failed'),
    events: sum('events') / SECONDS,
    p50: lat[Math.floor(lat.length * 0.5)] || 0,
    p99: lat[Math.floor(lat.length * 0.99)] || 0,
  };
}

async function main() {
  // Node counts only scale while processors are free: the figures are read against this.
  const load = os.loadavg()[0];
  const pg = await startPostgres();
  const redis = await startRedis();
  const rows = [];
  try {
    for (const n of NODE_COUNTS) {
      const db = `scale${n}`;
      const { Client } = require('pg');
      const admin = new Client({ connectionString: pg.adminUrl });
      await admin.connect();
      await admin.query(`CREATE DATABASE ${db}`);
      await admin.end();
      const nodes = [];
      try {
        for (let i = 0; i < n; i++) nodes.push(await startServer(['--store', pg.url(db), '--redis', redis.url]));
        rows.push({ name: `postgres+redis, ${n} node${n > 1 ? 's' : ''}`, nodes: n, ...(await runLoad(nodes)) });
      } finally {
        await Promise.all(nodes.map((s) => s.stop()));
      }
      process.stderr.write(`${rows[rows.length - 1].name}: done\n`);
      await sleep(500);
    }
    const sqlite = await startServer(['--data', ':memory:']);
    try {
      rows.push({ name: 'sqlite, 1 node', nodes: 1, sqlite: true, ...(await runLoad([sqlite])) });
    } finally {
      await sqlite.stop();
    }
  } finally {
    await redis.stop();
    pg.stop();
  }

  console.log(`${CLIENTS} clients, ${USERS} users, ${Math.round(WRITE_SHARE * 100)} % writes, ${SECONDS} s per case; ` +
    `${os.cpus().length} processors, load average at start ${load.toFixed(1)}, at end ${os.loadavg()[0].toFixed(1)}`);
  console.log('configuration              |   ops/s |  reads/s | writes/s | events/s | p50 ms | p99 ms | failed');
  for (const r of rows) {
    console.log(`${r.name.padEnd(26)} | ${r.ops.toFixed(0).padStart(7)} | ${r.reads.toFixed(0).padStart(8)} | ` +
      `${r.writes.toFixed(0).padStart(8)} | ${r.events.toFixed(0).padStart(8)} | ${r.p50.toFixed(2).padStart(6)} | ` +
      `${r.p99.toFixed(2).padStart(6)} | ${r.failed}`);
  }
  const pg1 = rows.find((r) => !r.sqlite && r.nodes === 1);
  const pg4 = rows.find((r) => !r.sqlite && r.nodes === 4);
  const lite = rows.find((r) => r.sqlite);
  if (pg1 && pg4) {
    const ratio = pg4.ops / pg1.ops;
    console.log(`scale ratio_4_to_1=${ratio.toFixed(2)} target=2.5 ${ratio >= 2.5 ? 'PASS' : 'FAIL'}`);
  }
  if (pg1 && lite) {
    const ratio = lite.reads / pg1.reads;
    console.log(`scale sqlite_reads_vs_pg=${ratio.toFixed(2)} target>=0.8 ${ratio >= 0.8 ? 'PASS' : 'FAIL'}`);
  }
}

if (process.argv.includes('--worker')) {
  process.once('message', (m) => worker(m).catch((e) => {
    console.error(e);
    process.exit(1);
  }));
} else {
  main().catch((e) => {
    console.error(e);
    process.exit(1);
  });
}
