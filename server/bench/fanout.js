'use strict';
// The "EVENT" fan-out and the message path, through the real server (in this process, on SQLite
// in memory), with the clients in worker processes so they are not the bottleneck.
//
// 1. Fan-out: CLIENTS players (default 100), each on SOCKETS_PER_CLIENT connections (default 10,
//    so 1,000 sockets), every socket listening on "/games/" with the four kinds the game's VALUE
//    registers. CHANGES times (default 200) one change is written under /games/dress-game/ and
//    the time from the write to the last socket's last event of that change is taken. The same
//    run first does it with a single listening socket: the reference the 1,000 are compared with.
//    The server's CPU time (this process) per delivered event is printed too.
// 2. Messages: SENDS times (default 1,000) a player sends a message over HTTP and the receiver's
//    CHILD_ADD listener (what moves the game's unread counter) hears it; the reference in the
//    same run is a plain GET round trip on the receiver's socket.
// Last lines:
//   fanout sockets=1000 p50_ms=A p99_ms=B ref1_p99_ms=C ratio_p99=R cpu_us_per_event=U target_p99_ms=100 PASS|FAIL
//   message_to_counter p50_ms=A p99_ms=B get_roundtrip_p50_ms=C ratio_p50=R
//
//   node bench/fanout.js 2>/dev/null     (the server logs to stderr; env CLIENTS, SOCKETS_PER_CLIENT, CHANGES, SENDS, WORKERS)

const { fork } = require('node:child_process');
const { performance } = require('node:perf_hooks');
const ioClient = require('socket.io-client');

const CLIENTS = Number(process.env.CLIENTS || 100);
const PER_CLIENT = Number(process.env.SOCKETS_PER_CLIENT || 10);
const CHANGES = Number(process.env.CHANGES || 200);
const SENDS = Number(process.env.SENDS || 1000);
const WORKERS = Number(process.env.WORKERS || 4);
const TARGET_P99_MS = 100;

const clock = () => performance.timeOrigin + performance.now(); // comparable across processes
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};
const f = (x) => x.toFixed(2);

function open(url, key) {
  const socket = ioClient(url, { transports: ['websocket'], reconnection: false, forceNew: true });
  const emit = (...args) => new Promise((resolve) => socket.emit(...args, (...ack) => resolve(ack)));
  return new Promise((resolve, reject) => {
    socket.on('connect', async () => {
      const [e0] = await emit('SETKEY', key);
      if (e0.error !== undefined) return reject(new Error(`SETKEY: ${e0.error}`));
      resolve({ socket, emit });
    });
    socket.on('connect_error', reject);
  });
}

// ---- workers -----------------------------------------------------------------------------------

// Listens on /games/ with `perClient` sockets per key; for each change n, the time its last socket
// got the change's CHANGE event (the last one the server sends for a write), and "done n" once all did.
async function fanoutWorker({ url, keys, perClient }) {
  const socks = [];
  for (const key of keys) for (let i = 0; i < perClient; i++) socks.push(await open(url, key));
  let events = 0;
  const seen = new Map(); // n -> [count, last time]
  for (const s of socks) {
    for (const kind of ['CHANGE', 'CHILD_ADD', 'CHILD_CHANGE', 'CHILD_DELETE']) {
      const [, ok] = await s.emit('ADD_LISTENER', '/games/', kind);
      if (ok !== true) throw new Error('ADD_LISTENER refused');
    }
    s.socket.on('EVENT', (e) => {
      const t = clock();
      events++;
      if (e.event !== 'CHANGE') return;
      const n = e.args[2]?.value?.['dress-game']?.bench?.n;
      const got = seen.get(n) || [0, 0];
      got[0]++;
      got[1] = Math.max(got[1], t);
      seen.set(n, got);
      if (got[0] === socks.length) process.send({ done: n });
    });
  }
  process.send({ ready: true });
  await new Promise((resolve) => process.once('message', resolve));
  process.send({ result: { events, last: [...seen.entries()].map(([n, [, t]]) => [n, t]) } });
  for (const s of socks) s.socket.close();
}

// Sends SENDS messages as `sender` and times each to the receiver's CHILD_ADD; then GET round trips.
async function messageWorker({ url, sender, receiver }) {
  const rx = await open(url, receiver.key);
  const path = `/messages/${sender.user}/${receiver.user}/`;
  const [, ok] = await rx.emit('ADD_LISTENER', path, 'CHILD_ADD');
  if (ok !== true) throw new Error('ADD_LISTENER refused');
  const arrivals = new Map(); // message id -> when its CHILD_ADD came (it may come before the reply)
  let wake = null;
  rx.socket.on('EVENT', (e) => {
    if (e.path !== path) return;
    arrivals.set(e.args[1], clock());
    if (wake) wake();
  });
  const send = async (i) => {
    const t0 = clock();
    const r = await fetch(`${url}/store-api/client/message/send`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', cookie: `auth_key=${sender.key}; ` },
      body: JSON.stringify({ to: receiver.user, message: `message ${i}` }),
    });
    if (r.status !== 200) throw new Error(`send: ${r.status} ${await r.text()}`);
    const { id } = await r.json();
    const deadline = Date.now() + 2000;
    while (!arrivals.has(id) && Date.now() < deadline) {
      await new Promise((resolve) => { wake = resolve; setTimeout(resolve, 50); });
    }
    const t1 = arrivals.get(id);
    arrivals.clear();
    return t1 === undefined ? null : t1 - t0;
  };
  const times = [];
  let lost = 0;
  for (let i = 0; i < 50; i++) await send(`warm ${i}`);
  for (let i = 0; i < SENDS; i++) {
    const dt = await send(i);
    if (dt === null) lost++;
    else times.push(dt);
  }
  const gets = [];
  for (let i = 0; i < 50 + SENDS; i++) {
    const t0 = clock();
    await rx.emit('GET', `/users/${receiver.user}/`);
    if (i >= 50) gets.push(clock() - t0);
  }
  rx.socket.close();
  process.send({ result: { times, gets, lost } });
}

// ---- coordinator -------------------------------------------------------------------------------

function spawnWorker(mode, args) {
  const child = fork(__filename, ['--worker', mode], { stdio: ['ignore', 'inherit', 'inherit', 'ipc'] });
  const w = { child, done: [] };
  w.ready = new Promise((resolve, reject) => {
    child.on('message', (m) => {
      if (m.ready) resolve();
      if (m.done !== undefined && w.onDone) w.onDone(m.done);
      if (m.result) w.resolveResult(m.result);
    });
    child.once('exit', (code) => { if (code) reject(new Error(`worker exited with ${code}`)); });
  });
  w.result = new Promise((resolve) => { w.resolveResult = resolve; });
  child.send(args);
  return w;
}

async function fanoutPhase(url, store, keys, perClient) {
  const shares = Array.from({ length: Math.min(WORKERS, keys.length) }, () => []);
  keys.forEach((k, i) => shares[i % shares.length].push(k));
  const workers = shares.map((share) => spawnWorker('fanout', { url, keys: share, perClient }));
  await Promise.all(workers.map((w) => w.ready));
  let pending = null;
  for (const w of workers) w.onDone = (n) => pending && pending.n === n && --pending.left === 0 && pending.resolve();
  const starts = new Map();
  const cpu0 = process.cpuUsage();
  const warm = 20;
  let cpuMeasured = null;
  for (let n = 0; n < warm + CHANGES; n++) {
    if (n === warm) cpuMeasured = process.cpuUsage();
    const all = new Promise((resolve) => { pending = { n, left: workers.length, resolve }; });
    starts.set(n, clock());
    await store.merge(['games', 'dress-game', 'bench'], { n });
    await all;
  }
  const cpu = process.cpuUsage(cpuMeasured || cpu0);
  for (const w of workers) w.child.send({ stop: true });
  const results = await Promise.all(workers.map((w) => w.result));
  const last = new Map();
  for (const r of results) for (const [n, t] of r.last) last.set(n, Math.max(last.get(n) || 0, t));
  const lat = [];
  for (let n = warm; n < warm + CHANGES; n++) lat.push(last.get(n) - starts.get(n));
  const events = results.reduce((a, r) => a + r.events, 0) * (CHANGES / (warm + CHANGES));
  return { p50: quantile(lat, 0.5), p99: quantile(lat, 0.99), cpuPerEvent: (cpu.user + cpu.system) / events, events };
}

async function main() {
  const { start, parseArgs } = require('../src/index');
  const { postFrom, connect } = require('../test/helpers');
  const log = (line) => process.stdout.write(`${line}\n`); // the server's own log goes to stderr
  const { server, store } = await start(parseArgs(['--port', '0', '--data', ':memory:']));
  await new Promise((resolve) => (server.listening ? resolve() : server.once('listening', resolve)));
  const url = `http://127.0.0.1:${server.address().port}`;
  const target = { url };
  const users = [];
  for (let i = 0; i < CLIENTS + 2; i++) {
    const user = `fan${String(i).padStart(3, '0')}`;
    const from = `127.0.${1 + Math.floor(i / 10)}.${1 + (i % 10)}`;
    const reg = await postFrom(target, from, '/store-api/auth/register',
      { email: `${user}@example.com`, username: user, password: `pw-${user}`, name: `Name ${user}` });
    if (reg.status !== 200) throw new Error(`register ${user}: ${reg.status} ${reg.text}`);
    const c = await connect(target, { from });
    const [, r] = await c.emit('LOGIN', user, `pw-${user}`);
    c.close();
    users.push({ user, key: r.key });
  }
  log(`${users.length} players registered`);
  const ref = await fanoutPhase(url, store, [users[0].key], 1);
  const big = await fanoutPhase(url, store, users.slice(0, CLIENTS).map((u) => u.key), PER_CLIENT);
  const sockets = CLIENTS * PER_CLIENT;
  log(`fan-out to 1 socket: p50 ${f(ref.p50)} ms, p99 ${f(ref.p99)} ms`);
  log(`fan-out to ${sockets} sockets: p50 ${f(big.p50)} ms, p99 ${f(big.p99)} ms, ` +
    `server CPU ${f(big.cpuPerEvent)} us per delivered event (${Math.round(big.events)} events)`);

  const m = spawnWorker('messages', { url, sender: users[CLIENTS], receiver: users[CLIENTS + 1] });
  const mr = await m.result;
  const mp50 = quantile(mr.times, 0.5);
  const gp50 = quantile(mr.gets, 0.5);
  log(`message send to the receiver's listener: p50 ${f(mp50)} ms, p99 ${f(quantile(mr.times, 0.99))} ms` +
    ` over ${mr.times.length} sends (${mr.lost} not heard); GET round trip p50 ${f(gp50)} ms`);
  log(`fanout sockets=${sockets} p50_ms=${f(big.p50)} p99_ms=${f(big.p99)} ref1_p99_ms=${f(ref.p99)} ` +
    `ratio_p99=${f(big.p99 / ref.p99)} cpu_us_per_event=${f(big.cpuPerEvent)} target_p99_ms=${TARGET_P99_MS} ` +
    `${big.p99 <= TARGET_P99_MS ? 'PASS' : 'FAIL'}`);
  log(`message_to_counter p50_ms=${f(mp50)} p99_ms=${f(quantile(mr.times, 0.99))} ` +
    `get_roundtrip_p50_ms=${f(gp50)} ratio_p50=${f(mp50 / gp50)}`);
  process.exit(0);
}

if (process.argv.includes('--worker')) {
  const mode = process.argv[process.argv.indexOf('--worker') + 1];
  process.once('message', (args) => (mode === 'fanout' ? fanoutWorker(args) : messageWorker(args)).catch((e) => {
    process.stderr.write(`${e.stack}\n`);
    process.exit(1);
  }));
} else {
  main().catch((e) => {
    process.stderr.write(`${e.stack}\n`);
    process.exit(1);
  });
}
