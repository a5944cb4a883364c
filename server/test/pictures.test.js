'use strict';
// Profile pictures: the multipart upload with the field "file", what is refused (and that a
// refusal keeps the picture there was), and the picture served at users/{name}/profile.png.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { encodePng } = require('../src/png');
const { post, register } = require('./helpers');
const { inProcess } = require('./inproc');
const { pictureType } = require('../src/store-api/pictures');

let server;
before(async () => { server = await inProcess(); });
after(async () => { await server.stop(); });

// A valid w x h PNG of one colour.
const png = (w, h, rgb = [255, 0, 128]) => encodePng(w, h, () => rgb);

const JPEG = Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xe0]), Buffer.alloc(60, 1), Buffer.from([0xff, 0xd9])]);

async function keyOf(username) {
  const password = await register(server, username);
  return (await (await post(server, '/store-api/auth/login', { username, password })).json()).key;
}

// The game's form: one binary field, named "file" unless told, whose file name is a device path.
async function upload(key, bytes, { field = 'file', filename = '/storage/emulated/0/DCIM/me.png' } = {}) {
  const form = new FormData();
  form.append(field, new Blob([bytes]), filename);
  const r = await fetch(`${server.url}/store-api/client/pp/upload/`, {
    method: 'POST', body: form, headers: key ? { cookie: `auth_key=${key}; ` } : {},
  });
  return { status: r.status, text: await r.text() };
}

const picture = async (u) => {
  const r = await fetch(`${server.url}/users/${u}/profile.png`);
  return { status: r.status, type: r.headers.get('content-type'), bytes: Buffer.from(await r.arrayBuffer()) };
};

test('an uploaded PNG or JPEG is served back byte for byte under users/{name}/profile.png', async () => {
  const key = await keyOf('yara');
  assert.equal((await picture('yara')).status, 404);
  const first = png(16, 8);
  const r = await upload(key, first);
  assert.equal(r.status, 200, r.text);
  assert.ok(!r.text.includes('Error'), 'the game reads "Error" in the body as a failure');
  let got = await picture('yara');
  assert.equal(got.status, 200);
  assert.equal(got.type, 'image/png');
  assert.ok(got.bytes.equals(first));
  assert.equal((await upload(key, JPEG)).status, 200);
  got = await picture('yara');
  assert.equal(got.type, 'image/jpeg');
  assert.ok(got.bytes.equals(JPEG), 'a new upload replaces the picture');
});

test('refusals: no cookie 401, other field 400, not a picture 400, 20 MB 413; the old picture stays', async () => {
  const key = await keyOf('zoe_');
  const mine = png(4, 4);
  assert.equal((await upload(key, mine)).status, 200);
  const cases = [
    [null, mine, {}, 401, 'not signed in'],
    [key, mine, { field: 'photo' }, 400, 'the picture must be the form field "file"'],
    [key, Buffer.from('<html>not a picture</html>'), {}, 400, 'not a PNG or JPEG picture'],
    [key, Buffer.concat([mine.subarray(0, 12), Buffer.from('XXXX'), mine.subarray(16)]), {}, 400, 'not a PNG or JPEG picture'],
    [key, png(5000, 1), {}, 400, 'picture sides must be 1..4096 pixels'],
    [key, Buffer.concat([mine, Buffer.alloc(20 * 1024 * 1024)]), {}, 413, 'picture too large: at most 4 MB'],
  ];
  for (const [k, bytes, opts, status, error] of cases) {
    const r = await upload(k, bytes, opts);
    assert.equal(r.status, status, `${error}: ${r.text}`);
    assert.deepEqual(JSON.parse(r.text), { error });
  }
  const empty = await fetch(`${server.url}/store-api/client/pp/upload/`, {
    method: 'POST', headers: { cookie: `auth_key=${key}; `, 'content-type': 'application/json' }, body: '{}',
  });
  assert.equal(empty.status, 400);
  assert.ok((await picture('zoe_')).bytes.equals(mine), 'no refused upload replaced or removed the picture');
  // The picture belongs to the cookie's user, whatever the form's file name says.
  const other = await keyOf('amber');
  assert.equal((await upload(other, png(2, 2), { filename: '../zoe_/profile.png' })).status, 200);
  assert.ok((await picture('zoe_')).bytes.equals(mine));
  assert.equal((await picture('amber')).status, 200);
});

test('picture paths take only well-formed usernames; uploads are limited per account', async () => {
  for (const p of ['/users/..%2F..%2Fetc/profile.png', '/users/a%20b/profile.png', '/users/ab/profile.png']) {
    const r = await fetch(server.url + p);
    assert.equal(r.status, 404, p);
    assert.match(r.headers.get('content-type'), /json/);
  }
  const key = await keyOf('bella');
  const codes = [];
  for (let i = 0; i < 11; i++) codes.push((await upload(key, png(2, 2, [i, i, i]))).status);
  assert.deepEqual(codes, [...Array(10).fill(200), 429]);
});

test('the catalogue\'s games have an icon; unknown or malformed game ids are 404 JSON', async () => {
  const r = await fetch(`${server.url}/games/dress-game/icon.png`);
  assert.equal(r.status, 200);
  assert.equal(r.headers.get('content-type'), 'image/png');
  const bytes = Buffer.from(await r.arrayBuffer());
  assert.deepEqual(pictureType(bytes), { type: 'image/png' });
  assert.equal(bytes.readUInt32BE(16), 64);
  for (const p of ['/games/no-such-game/icon.png', '/games/..%2Fusers/icon.png', '/games/a%20b/icon.png']) {
    const miss = await fetch(server.url + p);
    assert.equal(miss.status, 404, p);
    assert.match(miss.headers.get('content-type'), /json/);
  }
});
