'use strict';
// Several nodes on one PostgreSQL database joined through Redis (PostgreSQL pass of npm test):
// fan-out across nodes, a node killed mid-run, the database or Redis missing or lost.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const {
  startServer, spawnServer, freshDatabase, connect, register, post, sleep, PG_ADMIN, REDIS,
} = require('./helpers');
const { startPostgres, startRedis, freePort } = require('./services');

const skip = !PG_ADMIN && 'PostgreSQL pass only';

async function cluster(n, { store, redis = REDIS } = {}) {
  const url = store || await freshDatabase();
  const nodes = [];
  // One at a time: the first migrates, the others find the schema current.
  for (let i = 0; i < n; i++) nodes.push(await startServer(['--store', url, '--redis', redis]));
  return { url, nodes, stop: () => Promise.all(nodes.map((s) => s.stop())) };
}

async function login(server, user, password) {
  const c = await connect(server);
  const [e0, e1] = await c.emit('LOGIN', user, password);
  assert.equal(e0.error, undefined, `LOGIN on ${server.port}`);
  c.key = e1.key;
  return c;
}

// A game client that knows every node: when its connection drops it connects to the next
// address, presents its key again and registers its listeners again.
function roamingClient(servers, start, key, listens) {
  const client = { events: [], moves: 0, at: start };
  const attach = async () => {
    for (let tries = 0; tries < servers.length * 4; tries++) {
      const s = servers[client.at % servers.length];
      try {
        const c = await connect(s);
        const [e0] = await c.emit('SETKEY', key);
        if (e0.error !== undefined) throw new Error(e0.error);
        for (const [path, ev] of listens) await c.emit('ADD_LISTENER', path, ev);
        c.socket.on('EVENT', (e) => client.events.push(e));
        c.socket.on('disconnect', () => {
          client.moves++;
          client.at++;
          client.ready = attach();
        });
        client.conn = c;
        return;
      } catch {
        client.at++;
        await sleep(50);
      }
    }
    throw new Error('no node to connect to');
  };
  client.ready = attach();
  client.close = () => {
    client.conn.socket.removeAllListeners('disconnect');
    client.conn.close();
  };
  return client;
}

const LOG = '/users/writer/log/';

test('a change on node 1 reaches listeners on nodes 2 and 3 once each, in order', { skip }, async () => {
  const c = await cluster(3);
  try {
    const password = await register(c.nodes[0], 'writer');
    const writer = await login(c.nodes[0], 'writer', password);
    const listeners = [];
    for (const node of [c.nodes[1], c.nodes[1], c.nodes[2]]) {
      const l = await connect(node);
      assert.deepEqual((await l.emit('SETKEY', writer.key))[1], { username: 'writer' });
      assert.deepEqual(await l.emit('ADD_LISTENER', LOG, 'CHILD_ADD'), [{}, true]);
      listeners.push(l);
    }
    const N = 1000;
    const keys = Array.from({ length: N }, (_, i) => `k${String(i).padStart(4, '0')}`);
    const acks = await Promise.all(keys.map((k, i) => writer.emit('INSERT', LOG, k, { i })));
    assert.ok(acks.every((a) => a.length === 2), 'every write acknowledged');
    for (const [n, l] of listeners.entries()) {
      const got = await l.take(N, 20000);
      assert.equal(got.length, N, `listener ${n}: ${got.length} events`);
      assert.deepEqual(got.map((e) => e.args[1]), keys, `listener ${n}: once each, in order`);
      assert.ok(got.every((e) => e.event === 'CHILD_ADD' && e.path === LOG));
      assert.deepEqual(got[5].args[2], { i: 5 });
    }
    // A sign-out on one node signs the key out on every node.
    assert.deepEqual((await listeners[2].emit('LOGOUT'))[0], {});
    await sleep(200);
    assert.deepEqual(await listeners[0].emit('GET', LOG), [{ error: 'forbidden' }]);
    for (const l of [writer, ...listeners]) l.close();
  } finally {
    await c.stop();
  }
});

test('node 2 killed mid-run: its clients move on and every acknowledged write is stored', { skip }, async () => {
  const c = await cluster(3);
  try {
    const password = await register(c.nodes[0], 'writer');
    const writer = await login(c.nodes[0], 'writer', password);
    const second = await login(c.nodes[1], 'writer', password); // writes through the node that dies
    const roamers = [roamingClient(c.nodes, 1, writer.key, [[LOG, 'CHILD_ADD']]),
      roamingClient(c.nodes, 1, writer.key, [[LOG, 'CHILD_ADD']])];
    await Promise.all(roamers.map((r) => r.ready));
    const acked = new Set();
    const N = 600;
    const pending = [];
    let killed = false;
    for (let i = 0; i < N; i++) {
      const via = i % 2 ? second : writer;
      const key = `w${String(i).padStart(4, '0')}`;
      pending.push(via.emit('INSERT', LOG, key, i).then((ack) => {
        if (ack.length === 2) acked.add(key);
      }));
      if (i === N / 2) {
        c.nodes[1].proc.kill('SIGKILL');
        killed = true;
      }
      if (i % 20 === 0) await sleep(5);
    }
    assert.ok(killed);
    // The dead node's acknowledgements never come: give the live ones time, not forever.
    await Promise.race([Promise.all(pending.filter((_, i) => i % 2 === 0)), sleep(20000)]);
    await Promise.all(roamers.map((r) => r.ready));
    for (const r of roamers) {
      assert.ok(r.moves >= 1, 'moved');
      assert.equal(r.conn.socket.io.uri, c.nodes[2].url, 'moved to node 3');
    }
    // Moved listeners hear what is written after the move.
    await writer.emit('INSERT', LOG, 'after', true);
    await sleep(300);
    for (const r of roamers) assert.ok(r.events.some((e) => e.args[1] === 'after'), 'event after the move');

    const check = await login(c.nodes[2], 'writer', password);
    const [, stored] = await check.emit('GET', LOG);
    for (const key of acked) assert.ok(key in stored.value, `acknowledged ${key} is stored`);
    assert.ok(acked.size >= N / 2, `${acked.size} acknowledged`);
    for (const cl of [writer, check]) cl.close();
    roamers.forEach((r) => r.close());
  } finally {
    await c.stop();
  }
});

test('the database or Redis missing at start: a clear message and an exit code', { skip }, async () => {
  const port = await freePort();
  const cases = [
    { args: ['--store', `postgres://postgres@127.0.0.1:${port}/none`], code: 3, text: /cannot open the database/ },
    { args: ['--store', await freshDatabase(), '--redis', `redis://127.0.0.1:${port}`], code: 4,
      text: /cannot reach Redis/ },
    { args: ['--redis', `redis://127.0.0.1:${port}`], code: 2, text: /--redis needs --store/ },
  ];
  for (const c of cases) {
    const started = Date.now();
    await assert.rejects(spawnServer(c.args), (e) => {
      assert.match(e.message, new RegExp(`exited with ${c.code}`));
      assert.match(e.message, c.text);
      return true;
    });
    assert.ok(Date.now() - started < 15000, 'gives up in bounded time');
  }
});

test('the database lost while running: errors in the usual shape, then recovery', { skip }, async () => {
  const pg = await startPostgres();
  try {
    const server = await startServer(['--store', pg.adminUrl]);
    const password = await register(server, 'writer');
    const c = await login(server, 'writer', password);
    assert.equal((await c.emit('INSERT', LOG, 'a', 1)).length, 2);
    pg.pause();
    const started = Date.now();
    for (const args of [['INSERT', LOG, 'b', 2], ['GET', LOG], ['SETKEY', c.key]]) {
      assert.deepEqual(await c.emit(...args), [{ error: 'service unavailable' }], args[0]);
    }
    const r = await post(server, '/store-api/client/message/send', { to: 'writer', message: 'hi' }, c.key);
    assert.equal(r.status, 503);
    assert.deepEqual(await r.json(), { error: 'service unavailable' });
    assert.ok(Date.now() - started < 20000, 'no request hangs');
    pg.resume();
    let back = null;
    for (let i = 0; i < 50 && !back; i++) {
      const ack = await c.emit('INSERT', LOG, 'c', 3);
      if (ack.length === 2) back = ack;
      else await sleep(100);
    }
    assert.ok(back, 'writes work again');
    const [, stored] = await c.emit('GET', LOG);
    assert.deepEqual(stored.value, { a: 1, c: 3 });
    assert.match(server.stderr(), /service unavailable|database unavailable/);
    c.close();
    assert.equal(await server.stop(), 0);
  } finally {
    pg.stop();
  }
});

test('Redis lost while running: writes go on, fan-out comes back with it', { skip }, async () => {
  const redis = await startRedis();
  try {
    const c = await cluster(2, { redis: redis.url });
    try {
      const password = await register(c.nodes[0], 'writer');
      const writer = await login(c.nodes[0], 'writer', password);
      const listener = await login(c.nodes[1], 'writer', password);
      await listener.emit('ADD_LISTENER', LOG, 'CHILD_ADD');
      await redis.pause();
      assert.equal((await writer.emit('INSERT', LOG, 'during', 1)).length, 2, 'acknowledged without Redis');
      // Sign-in limits fall back to the node's own count: a sign-in neither hangs nor fails.
      const started = Date.now();
      const during = await login(c.nodes[1], 'writer', password);
      assert.ok(Date.now() - started < 5000, 'sign-in answered without Redis');
      during.close();
      await redis.resume();
      // Both nodes reconnect on their own; then a change reaches the other node again.
      let heard = false;
      for (let i = 0; i < 40 && !heard; i++) {
        await writer.emit('INSERT', LOG, `after${i}`, i);
        await sleep(250);
        heard = listener.events.some((e) => String(e.args[1]).startsWith('after'));
      }
      assert.ok(heard, 'fan-out back after Redis returned');
      assert.match(c.nodes[0].stderr(), /redis .* connection lost/);
      assert.match(c.nodes[1].stderr(), /rate limits: Redis unreachable/);
      writer.close();
      listener.close();
    } finally {
      await c.stop();
    }
  } finally {
    await redis.stop();
  }
});

test('sign-in limits count across nodes', { skip }, async () => {
  const c = await cluster(2);
  try {
    await register(c.nodes[0], 'target');
    // The per-account window allows 10 attempts: 6 through each node make 12.
    const answers = [];
    for (const node of c.nodes) {
      const s = await connect(node);
      for (let i = 0; i < 6; i++) answers.push((await s.emit('LOGIN', 'target', `wrong${i}`))[0].error);
      s.close();
    }
    assert.deepEqual(answers, [...Array(10).fill('invalid username or password'), 'too many attempts', 'too many attempts']);
  } finally {
    await c.stop();
  }
});

test('writes to one path through two nodes reach a third node in commit order', { skip }, async () => {
  const c = await cluster(3);
  try {
    const password = await register(c.nodes[0], 'writer');
    const writers = [await login(c.nodes[0], 'writer', password), await login(c.nodes[1], 'writer', password)];
    const listener = await login(c.nodes[2], 'writer', password);
    await listener.emit('ADD_LISTENER', LOG, 'CHILD_ADD');
    const N = 300;
    await Promise.all(writers.map((w, n) => Promise.all(
      Array.from({ length: N }, (_, i) => w.emit('INSERT', LOG, `n${n}_${String(i).padStart(3, '0')}`, i)))));
    const got = await listener.take(2 * N, 20000);
    const [, stored] = await listener.emit('GET', LOG);
    // Members are listed in creation order, which is the order the writes took the tree's lock.
    assert.equal(got.length, 2 * N);
    assert.deepEqual(got.map((e) => e.args[1]), Object.keys(stored.value));
    for (const cl of [...writers, listener]) cl.close();
  } finally {
    await c.stop();
  }
});

test('a message sent through one node raises the receiver\'s listener on another node once', { skip }, async () => {
  const c = await cluster(2);
  try {
    const [na, nb] = c.nodes;
    const pa = await register(na, 'sender');
    const pb = await register(na, 'receiver');
    const a = await login(na, 'sender', pa);
    const b = await login(nb, 'receiver', pb);
    for (const [path, kind] of [['/messages/', 'CHILD_ADD'], ['/messages/sender/', 'CHILD_ADD'],
      ['/messages/sender/receiver/', 'CHILD_ADD']]) {
      assert.deepEqual(await b.emit('ADD_LISTENER', path, kind), [{}, true]);
    }
    await sleep(200); // the room joins reach the other node's adapter
    const r = await post(na, '/store-api/client/message/send', { to: 'receiver', message: 'across nodes' }, a.key);
    assert.equal(r.status, 200);
    const { id } = await r.json();
    const got = await b.take(3, 2000);
    const leaf = got.filter((e) => e.path === '/messages/sender/receiver/');
    assert.equal(leaf.length, 1, JSON.stringify(got));
    assert.equal(leaf[0].args[1], id);
    assert.equal(leaf[0].args[2].message, 'across nodes');
    assert.equal(got.filter((e) => e.path === '/messages/sender/').length, 1);
    a.close();
    b.close();
  } finally {
    await c.stop();
  }
});

test('presence: online while signed in on any node, the status read through another', { skip }, async () => {
  const c = await cluster(2);
  const status = async (node) => {
    const r = await post(node, '/store-api/client/profile/get', { username: 'walker' });
    assert.equal(r.status, 200);
    return (await r.json()).status;
  };
  // Presence moves through Redis: wait (bounded) for the other node to see what was done.
  const becomes = async (node, want) => {
    let got;
    for (let i = 0; i < 100 && (got = await status(node)) !== want; i++) await sleep(20);
    assert.equal(got, want, `node ${node.port}`);
  };
  try {
    const password = await register(c.nodes[0], 'walker');
    assert.equal(await status(c.nodes[1]), 'offline');
    const onA = await login(c.nodes[0], 'walker', password);
    await becomes(c.nodes[1], 'online');
    const r = await post(c.nodes[0], '/store-api/client/game/change_status',
      { game: 'dress-game', game_status: 'playing', status: 'trying hats' }, onA.key);
    assert.equal(r.status, 200);
    await becomes(c.nodes[1], 'trying hats');
    // Signed in on both nodes: leaving one keeps the player online on either.
    const onB = await connect(c.nodes[1]);
    assert.equal((await onB.emit('SETKEY', onA.key))[0].error, undefined);
    onA.close();
    await sleep(200);
    assert.equal(await status(c.nodes[0]), 'trying hats');
    assert.equal(await status(c.nodes[1]), 'trying hats');
    onB.close();
    await becomes(c.nodes[0], 'offline');
    await becomes(c.nodes[1], 'offline');
  } finally {
    await c.stop();
  }
});
