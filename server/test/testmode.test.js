'use strict';
// HTTP routes and the --test-mode hooks the game client's tests rely on.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, connect, signedIn } = require('./helpers');

let server;
before(async () => { server = await startServer(['--test-mode']); });
after(async () => { await server.stop(); });

test('health, unknown routes and bad bodies answer JSON objects', async () => {
  const health = await fetch(server.url + '/health');
  assert.deepEqual([health.status, await health.json()], [200, { ok: true }]);
  const cases = [
    ['GET', '/no/such/route', undefined, undefined, 404, { error: 'not found' }],
    ['GET', '/error', undefined, undefined, 404, { error: 'not found' }],
    ['POST', '/store-api/auth/register', 'application/json', '{not json', 400, { error: 'invalid request body' }],
    ['POST', '/test/echo', 'application/json', JSON.stringify({ s: 'x'.repeat(1_100_000) }), 413, { error: 'request too large' }],
  ];
  for (const [method, route, type, body, status, json] of cases) {
    const r = await fetch(server.url + route, { method, headers: type ? { 'content-type': type } : {}, body });
    assert.equal(r.status, status, route);
    assert.match(r.headers.get('content-type'), /^application\/json/);
    assert.deepEqual(await r.json(), json, route);
  }
});

test('echo reports method, cookie, fields, JSON and file sizes', async () => {
  const alice = await signedIn(server, 'alice');
  const cookie = `auth_key=${alice.key}; `;
  const form = new FormData();
  form.append('name', 'value');
  form.append('file', new Blob([new Uint8Array(1234)]), '/sdcard/DCIM/pic.png');
  const cases = [
    [{ method: 'GET' }, { method: 'GET', fields: {}, json: null, files: [] }],
    [{ method: 'POST', body: new URLSearchParams({ a: '1', b: 'two' }) }, { method: 'POST', fields: { a: '1', b: 'two' }, files: [] }],
    [{ method: 'POST', headers: { 'content-type': 'application/json' }, body: '{"x":[1,2]}' }, { json: { x: [1, 2] }, files: [] }],
    [{ method: 'POST', body: form }, {
      fields: { name: 'value' },
      files: [{ field: 'file', filename: '/sdcard/DCIM/pic.png', size: 1234, contentType: 'application/octet-stream' }] }],
  ];
  for (const [init, expected] of cases) {
    const r = await fetch(server.url + '/test/echo?q=1', { ...init, headers: { ...init.headers, cookie } });
    const got = await r.json();
    assert.equal(r.status, 200);
    assert.equal(got.cookie, cookie.trimEnd()); // HTTP drops trailing blanks of header values
    assert.equal(got.user, 'alice');
    assert.deepEqual(got.query, { q: '1' });
    for (const [k, v] of Object.entries(expected)) assert.deepEqual(got[k], v, `${init.method} ${k}`);
  }
  const anon = await (await fetch(server.url + '/test/echo')).json();
  assert.deepEqual([anon.cookie, anon.user], [null, null]);
  alice.close();
});

test('status, image and hanging routes', async () => {
  for (const code of [200, 204, 401, 404, 500, 503]) {
    const r = await fetch(server.url + `/test/status/${code}`);
    assert.equal(r.status, code);
  }
  const img = await fetch(server.url + '/test/image.png');
  const bytes = Buffer.from(await img.arrayBuffer());
  assert.equal(img.headers.get('content-type'), 'image/png');
  assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  assert.equal(bytes.readUInt32BE(16), 4); // width in IHDR
  const hang = fetch(server.url + '/test/hang', { signal: AbortSignal.timeout(300) });
  await assert.rejects(hang, /TimeoutError|aborted/);
});

test('path and key hooks answer the chosen acknowledgement shape', async () => {
  const c = await connect(server);
  const cases = [
    ['GET', ['/__test/ack/e1-string/'], [{}, 'text']],
    ['GET', ['/__test/ack/e1-null/'], [{}, null]],
    ['GET', ['/__test/ack/e1-number/'], [{}, 42]],
    ['GET', ['__test/ack/e1-absent'], [{}]],
    ['GET', ['/__test/ack/e0-error-null/'], [{ error: null }]],
    ['GET', ['/__test/ack/e0-string/'], ['not an error', { value: 'ok' }]],
    ['GET', ['/__test/ack/empty/'], []],
    ['GET', ['/__test/ack/no-such-shape/'], [{ error: 'unknown test shape' }]],
    ['ADD_LISTENER', ['/__test/ack/e0-null-true/', 'CHANGE'], [null, true]],
    ['INSERT', ['/__test/ack/e1-string/', 'k', 1], [{}, 'text']],
    ['UPDATE', ['/__test/ack/e1-number/', 1], [{}, 42]],
    ['DELETE', ['/__test/ack/e0-error-text/'], [{ error: 'test error' }]],
    ['SETKEY', ['__test/ack/e0-error-null'], [{ error: null }]],
    ['LOGIN', ['__test/ack/e1-string', 'pw'], [{}, 'text']],
  ];
  for (const [event, args, expected] of cases) {
    assert.deepEqual(await c.emit(event, ...args), expected, `${event} ${args[0]}`);
  }
  c.close();
});

test('TEST_NEXT_ACK shapes the next acknowledgement of any event, once', async () => {
  const c = await connect(server);
  assert.deepEqual(await c.emit('TEST_NEXT_ACK', 'logout-delete-text'), [{}, { armed: 'logout-delete-text' }]);
  assert.deepEqual(await c.emit('LOGOUT'), [{}, { delete: 'yes' }]);
  assert.deepEqual(await c.emit('LOGOUT'), [{}, { delete: false }]);
  await c.emit('TEST_NEXT_ACK', 'e1-null');
  assert.deepEqual(await c.emit('GETKEY'), [{}, null]);
  assert.deepEqual(await c.emit('TEST_NEXT_ACK', 'nope'), [{ error: 'unknown test shape' }]);
  // "none" swallows the acknowledgement; the next call is answered normally.
  await c.emit('TEST_NEXT_ACK', 'none');
  let answered = false;
  c.socket.emit('GETKEY', () => { answered = true; });
  assert.deepEqual(await c.emit('GET', '/games/dress-game/price/'), [{}, { value: 0 }]);
  assert.equal(answered, false);
  c.close();
});

test('TEST_EMIT pushes malformed and custom events; TEST_DISCONNECT drops the connection', async () => {
  const c = await connect(server);
  const errors = [];
  c.socket.on('error', (e) => errors.push(e));
  const raw = [];
  c.socket.on('EVENT', (...args) => raw.push(args));
  const custom = { event: 'CHILD_ADD', path: '/games/', args: ['/games/x/', 'x/y', 1] };
  const cases = [
    ['event-empty', undefined, [{}]],
    ['event-none', undefined, []],
    ['event-text', undefined, ['text']],
    ['event-no-args', '/users/me/', [{ event: 'CHANGE', path: '/users/me/' }]],
    ['event-short-args', undefined, [{ event: 'CHILD_ADD', path: '/games/', args: ['/games/'] }]],
    ['custom', custom, [custom]],
  ];
  for (const [shape, payload, expected] of cases) {
    assert.deepEqual(await c.emit('TEST_EMIT', shape, payload), [{}, { emitted: shape }]);
    assert.deepEqual(raw.splice(0), [expected], shape);
  }
  assert.deepEqual(await c.emit('TEST_EMIT', 'error'), [{}, { emitted: 'error' }]);
  assert.deepEqual(errors, [{ message: 'test error' }]);
  assert.deepEqual(await c.emit('TEST_EMIT', 'custom', 'not an object'), [{ error: 'unknown test shape' }]);
  const gone = new Promise((r) => c.socket.on('disconnect', r));
  assert.deepEqual(await c.emit('TEST_DISCONNECT'), [{}, {}]);
  assert.equal(await gone, 'io server disconnect');
});

test('the achievement hook opens a catalogue achievement for a player, as her game would', async () => {
  const ada = await signedIn(server, 'hook_ada');
  const cookie = `auth_key=${ada.key}`;
  const openOf = async (id) => {
    const r = await fetch(server.url + '/store-api/client/achievement/get', {
      method: 'POST', headers: { 'content-type': 'application/json', cookie }, body: JSON.stringify({ game: 'dress-game' }) });
    return (await r.json())[id].open;
  };
  assert.equal(await openOf('ach_firsttruecombine'), false);
  const hook = (body) => fetch(server.url + '/test/achievement/open', {
    method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });
  const cases = [
    [{ username: 'hook_ada', game: 'dress-game', id: 'ach_firsttruecombine' }, 200],
    [{ username: 'hook_ada', game: 'dress-game', id: 'ach_firsttruecombine' }, 200],
    [{ username: 'nobody_here', game: 'dress-game', id: 'ach_firsttruecombine' }, 404],
    [{ username: 'hook_ada', game: 'dress-game', id: 'ach_nothing' }, 404],
    [{ username: 'hook_ada', game: 'dress-game' }, 400],
  ];
  for (const [body, status] of cases) assert.equal((await hook(body)).status, status, JSON.stringify(body));
  assert.equal(await openOf('ach_firsttruecombine'), true);
  assert.equal(await openOf('ach_truecombine1'), false, 'only the one named');
  ada.close();
});

test('test routes and events do not exist without --test-mode', async () => {
  const plain = await startServer();
  try {
    for (const route of ['/test/echo', '/test/status/500', '/test/image.png', '/test/hang', '/test/achievement/open']) {
      for (const method of ['GET', 'POST']) assert.equal((await fetch(plain.url + route, { method })).status, 404, method + ' ' + route);
    }
    const c = await connect(plain);
    for (const event of ['TEST_NEXT_ACK', 'TEST_EMIT', 'TEST_DISCONNECT']) {
      assert.deepEqual(await c.emit(event, 'e1-null'), [{ error: 'unknown event' }], event);
    }
    c.close();
  } finally {
    await plain.stop();
  }
});
