'use strict';
// Device registration and the reports a game sends without signing in: ids, what is stored,
// caps on texts, refusals and the per-address limit.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { post, postFrom } = require('./helpers');
const { inProcess } = require('./inproc');

let server;
before(async () => { server = await inProcess(); });
after(async () => { await server.stop(); });

const INFO = { platform: 'Linux', game: 'dress-game', app: 'com.example.dressup 1.2.0' };
const call = async (route, body, from = '127.0.0.1') => {
  const r = await postFrom(server, from, `/store-api/device/analyze/${route}`, body);
  return { status: r.status, body: JSON.parse(r.text) };
};

test('intel: a new unguessable id, the same id for a known device, a new one for a forged id', async () => {
  const a = await call('secure/intel', { info: INFO });
  assert.equal(a.status, 200);
  assert.match(a.body.id, /^[0-9a-f]{32}$/);
  const b = await call('secure/intel', { info: INFO });
  assert.notEqual(a.body.id, b.body.id);
  assert.deepEqual(await call('secure/intel', { id: a.body.id, info: { ...INFO, app: 'com.example.dressup 1.3.0' } }),
    { status: 200, body: { id: a.body.id } });
  const row = await server.store.sqlGet('SELECT platform, game, app FROM devices WHERE id = ?', [a.body.id]);
  assert.deepEqual({ ...row }, { ...INFO, app: 'com.example.dressup 1.3.0' });
  for (const id of ['0123456789abcdef0123456789abcdef', 'none', '../x', 42]) {
    const r = await call('secure/intel', { id, info: INFO });
    assert.equal(r.status, 200);
    assert.ok(r.body.id !== id && /^[0-9a-f]{32}$/.test(r.body.id), String(id));
  }
  for (const info of [undefined, {}, { ...INFO, platform: 7 }, { ...INFO, app: 'x'.repeat(129) }, 'Linux']) {
    assert.equal((await call('secure/intel', { info })).status, 400, JSON.stringify(info));
  }
});

test('bug, error, event and screen reports are stored; long texts are cut and say so', async () => {
  const { body: { id } } = await call('secure/intel', { info: INFO });
  const sent = [
    ['bug/report', { id, bug: 'The skirt is missing', extra: 'bug\nmenu\nLinux\ndress-game\nalice\napp' }, 'bug', 'The skirt is missing'],
    ['error/send', { id, game: 'dress-game', app: INFO.app, error: 'NullReference', extra: 'at main()' }, 'error', 'NullReference'],
    ['event/send', { event: 'Shop opened', extra: 'no extra', game: 'dress-game', app: INFO.app }, 'event', 'Shop opened'],
    ['screen/send', { id, event: 'Wardrobe', extra: 'no extra', game: 'dress-game', app: INFO.app }, 'screen', 'Wardrobe'],
  ];
  for (const [route, body] of sent) assert.deepEqual(await call(route, body, '127.0.0.81'), { status: 200, body: { stored: true } });
  const rows = await server.store.sqlAll('SELECT device, kind, text, extra FROM device_reports ORDER BY id');
  assert.deepEqual(rows.map((r) => [r.kind, r.text]), sent.map(([, , kind, text]) => [kind, text]));
  assert.equal(rows[0].device, id);
  assert.equal(rows[2].device, null, 'an event without an id');
  const long = 'x'.repeat(70 * 1024);
  assert.equal((await call('error/send', { id, error: 'e', extra: long }, '127.0.0.81')).status, 200);
  const last = await server.store.sqlGet('SELECT extra FROM device_reports ORDER BY id DESC LIMIT 1');
  assert.ok(last.extra.startsWith('x'.repeat(64 * 1024)));
  assert.ok(last.extra.endsWith(`[cut at ${64 * 1024} of ${70 * 1024} characters]`));
});

test('reports need their text; an oversized body is 413 JSON; 120 reports a minute per address', async () => {
  for (const [route, body] of [['bug/report', { extra: 'x' }], ['error/send', { id: 'a', error: '' }],
    ['event/send', { event: 5 }], ['screen/send', {}]]) {
    const r = await call(route, body, '127.0.0.82');
    assert.equal(r.status, 400, route);
    assert.match(r.body.error, /must be a non-empty text/);
  }
  const big = await post(server, '/store-api/device/analyze/bug/report', { bug: 'b', extra: 'x'.repeat(2 * 1024 * 1024) });
  assert.equal(big.status, 413);
  assert.deepEqual(await big.json(), { error: 'request too large' });
  const codes = [];
  for (let i = 0; i < 121; i++) codes.push((await call('event/send', { event: `e${i}` }, '127.0.0.83')).status);
  assert.deepEqual(codes, [...Array(120).fill(200), 429]);
  assert.equal((await call('event/send', { event: 'other address' }, '127.0.0.84')).status, 200);
});

test('device registration: 30 a minute per address, then 429', async () => {
  const codes = [];
  for (let i = 0; i < 31; i++) codes.push((await call('secure/intel', { info: INFO }, '127.0.0.90')).status);
  assert.deepEqual(codes, [...Array(30).fill(200), 429]);
  assert.equal((await call('secure/intel', { info: INFO }, '127.0.0.91')).status, 200);
});
