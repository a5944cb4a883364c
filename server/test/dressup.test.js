'use strict';
// Design sharing: publishing, likes, removal by the publisher, the documents, and the profile
// members the server derives (combines, total_like, score).

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, post, signedIn } = require('./helpers');

let server;
let alice;
let bob;
before(async () => {
  server = await startServer();
  alice = await signedIn(server, 'alice');
  bob = await signedIn(server, 'bobby');
});
after(async () => {
  alice.close();
  bob.close();
  await server.stop();
});

const outfit = (top = 'TopTee', extra = {}) =>
  JSON.stringify({ dic: { Body: 'Woman1', Hair: 'Hair1', Top: top, Top_color: '#FF0000FF', ...extra } });

async function send(who, data) {
  const r = await post(server, '/dressup/combine/send', { data }, who.key);
  return { status: r.status, body: await r.json() };
}
async function call(who, route, id) {
  const r = await post(server, `/dressup/combine/${route}`, { id }, who.key);
  return { status: r.status, body: await r.json() };
}
async function game(who, user) {
  const [, v] = await who.emit('GET', `/users/${user}/playing/dress-game/`);
  return v.value;
}

test('a published outfit is served back as sent and listed on the publisher\'s profile', async () => {
  const data = outfit();
  const { status, body } = await send(alice, data);
  assert.equal(status, 200);
  assert.match(body.id, /^c[0-9a-z]{8,40}$/);
  const doc = await fetch(`${server.url}/dressup/data/combines/${body.id}.json`); // no cookie needed
  assert.equal(doc.status, 200);
  assert.equal(await doc.text(), data);
  const g = await game(alice, 'alice');
  assert.equal(g.combines.length, 1);
  assert.equal(g.combines['0'], body.id);
  assert.equal(g.total_like, 0);
  assert.equal(g.score, 2); // one published outfit
});

test('likes count once per player, unlike takes it back, and the totals follow', async () => {
  const { body: { id } } = await send(alice, outfit('TopBlouse'));
  const before = await game(alice, 'alice');
  assert.equal((await call(bob, 'like', id)).status, 200);
  assert.equal((await call(bob, 'like', id)).status, 200); // twice is once
  let got = (await call(alice, 'get', id)).body;
  assert.equal(got.like_count, 1);
  assert.equal(got.username, 'alice');
  assert.deepEqual(Object.keys(got.likers), ['bobby']);
  const t = got.likers.bobby;
  assert.ok(Math.abs(t - Date.now() / 1000) < 60, `like time ${t} is seconds since 1970`);
  let g = await game(alice, 'alice');
  assert.equal(g.total_like, before.total_like + 1);
  assert.equal(g.score, before.score + 10);

  // The publisher's own like shows but earns no style points.
  await call(alice, 'like', id);
  g = await game(alice, 'alice');
  assert.equal(g.total_like, before.total_like + 2);
  assert.equal(g.score, before.score + 10);

  await call(bob, 'unlike', id);
  await call(bob, 'unlike', id);
  got = (await call(bob, 'get', id)).body;
  assert.equal(got.like_count, 1);
  assert.deepEqual(Object.keys(got.likers), ['alice']);
  g = await game(alice, 'alice');
  assert.equal(g.total_like, before.total_like + 1);
  assert.equal(g.score, before.score);
});

test('only the publisher removes an outfit, and the list renumbers without holes', async () => {
  const carol = await signedIn(server, 'carol');
  try {
    const ids = [];
    for (const top of ['TopTee', 'TopBlouse', 'TopTee']) ids.push((await send(carol, outfit(top))).body.id);
    await call(bob, 'like', ids[1]);
    const refused = await call(bob, 'remove', ids[1]);
    assert.equal(refused.status, 403);
    assert.equal((await game(carol, 'carol')).combines.length, 3);

    assert.equal((await call(carol, 'remove', ids[1])).status, 200);
    const g = await game(carol, 'carol');
    assert.deepEqual(g.combines, { 0: ids[0], 1: ids[2], length: 2 });
    assert.equal(g.total_like, 0); // the like went with the outfit
    assert.equal(g.score, 4);
    assert.equal((await fetch(`${server.url}/dressup/data/combines/${ids[1]}.json`)).status, 404);
    // A like, unlike, get or remove of the deleted outfit: 404, nothing changes.
    for (const route of ['like', 'unlike', 'get', 'remove']) {
      assert.equal((await call(bob, route, ids[1])).status, 404, route);
    }
    assert.deepEqual(await game(carol, 'carol'), g);
  } finally {
    carol.close();
  }
});

test('bad documents and bad ids are refused and change nothing', async () => {
  const before = await game(alice, 'alice');
  const cases = [
    ['not JSON', '{"dic":', 400, 'not JSON'],
    ['not text', { dic: { Top: 'TopTee' } }, 400, 'JSON text'],
    ['not a saved outfit', JSON.stringify({ Body: 'Woman1' }), 400, 'not a saved outfit'],
    ['an array', JSON.stringify({ dic: ['Top', 'TopTee'] }), 400, 'not a saved outfit'],
    ['an unknown part', outfit('TopTee', { Wings: 'Big' }), 400, 'unknown part Wings'],
    ['an unknown item', outfit('TopFromNowhere'), 400, 'unknown item TopFromNowhere'],
    ['a colour that is no colour', outfit('TopTee', { Hair_color: 'url(http://x)' }), 400, 'not #RRGGBBAA'],
    ['a value that is no text', JSON.stringify({ dic: { Top: 3 } }), 400, 'not a short text'],
    ['over the document limit', outfit('TopTee', { Bag: 'x'.repeat(70 * 1024) }), 413, 'too large'],
  ];
  for (const [what, data, status, says] of cases) {
    const r = await send(alice, data);
    assert.equal(r.status, status, what);
    assert.match(r.body.error, new RegExp(says), what);
  }
  // A 10 MB body never reaches the route.
  const huge = await post(server, '/dressup/combine/send', { data: 'x'.repeat(10 * 1024 * 1024) }, alice.key);
  assert.equal(huge.status, 413);
  for (const id of ['', 'c1', '../../users/alice', 'c12345678/../x', 42, null]) {
    assert.equal((await call(bob, 'like', id)).status, 400, String(id));
  }
  for (const file of ['nothing.json', 'c12345678', '..%2F..%2Fpackage.json', 'c123456789abcdef.json']) {
    assert.equal((await fetch(`${server.url}/dressup/data/combines/${file}`)).status, 404, file);
  }
  assert.deepEqual(await game(alice, 'alice'), before);
});

test('every path but the document needs the cookie', async () => {
  for (const route of ['send', 'get', 'like', 'unlike', 'remove']) {
    const r = await post(server, `/dressup/combine/${route}`, { id: 'c123456789', data: outfit() });
    assert.equal(r.status, 401, route);
  }
});

// Any sequence of likes, unlikes and removals by several players leaves every count equal to
// the likes actually standing.
test('counts stay consistent over a random sequence of likes, unlikes and removals', async () => {
  const seed = Number(process.env.DRESSUP_SEED || Date.now() % 100000);
  let x = seed;
  const rand = (n) => { x = (x * 1103515245 + 12345) % 2147483648; return x % n; };
  console.log(`# random like sequence seed ${seed} (DRESSUP_SEED=${seed} repeats it)`);
  const dave = await signedIn(server, 'daveo');
  try {
    const players = [alice, bob, dave];
    const names = ['alice', 'bobby', 'daveo'];
    const ids = [];
    for (let i = 0; i < 4; i++) ids.push((await send(dave, outfit(i % 2 ? 'TopTee' : 'TopBlouse'))).body.id);
    const likes = new Map(ids.map((id) => [id, new Set()]));
    for (let step = 0; step < 40; step++) {
      const p = rand(3);
      const id = ids[rand(ids.length)];
      const op = rand(10);
      if (op < 5) {
        const r = await call(players[p], 'like', id);
        if (likes.has(id)) likes.get(id).add(names[p]);
        else assert.equal(r.status, 404);
      } else if (op < 9) {
        await call(players[p], 'unlike', id);
        if (likes.has(id)) likes.get(id).delete(names[p]);
      } else if (likes.has(id)) {
        await call(dave, 'remove', id);
        likes.delete(id);
      }
    }
    let total = 0;
    let others = 0;
    for (const [id, who] of likes) {
      const got = (await call(bob, 'get', id)).body;
      assert.deepEqual(Object.keys(got.likers).sort(), [...who].sort(), `likers of ${id} (seed ${seed})`);
      assert.equal(got.like_count, who.size);
      total += who.size;
      others += [...who].filter((u) => u !== 'daveo').length;
    }
    const g = await game(dave, 'daveo');
    assert.equal(g.combines.length, likes.size, `seed ${seed}`);
    assert.deepEqual(Object.keys(g.combines).filter((k) => k !== 'length').map((k) => g.combines[k]), [...likes.keys()]);
    assert.equal(g.total_like, total, `seed ${seed}`);
    assert.equal(g.score, others * 10 + likes.size * 2, `seed ${seed}`);
  } finally {
    dave.close();
  }
});

test('the publisher\'s thumbnail is stored by its content and served to anyone', async () => {
  const fs = require('node:fs');
  const path = require('node:path');
  const png = fs.readFileSync(path.join(__dirname, '..', '..', 'tests', 'reference', 'outfit_thumbnail.png'));
  const { body: { id } } = await send(alice, outfit());
  const upload = (who, fields, file) => {
    const form = new FormData();
    for (const [k, v] of Object.entries(fields)) form.append(k, v);
    if (file) form.append('file', new Blob([file]), 'C:\\Users\\me\\thumb.png');
    return fetch(`${server.url}/dressup/combine/thumbnail`, { method: 'POST', body: form,
      headers: who ? { cookie: `auth_key=${who.key}; ` } : {} });
  };
  const r = await upload(alice, { id }, png);
  assert.equal(r.status, 200);
  const { thumbnail } = await r.json();
  const hash = require('node:crypto').createHash('sha256').update(png).digest('hex');
  assert.equal(thumbnail, `dressup/thumbnails/${hash}.png`);
  const got = await fetch(`${server.url}/${thumbnail}`); // no cookie: the gallery shows it
  assert.equal(got.status, 200);
  assert.equal(got.headers.get('content-type'), 'image/png');
  assert.ok(Buffer.from(await got.arrayBuffer()).equals(png));
  assert.equal((await call(bob, 'get', id)).body.thumbnail, thumbnail);
  // A second outfit with the same picture shares the stored bytes' name.
  const { body: { id: id2 } } = await send(alice, outfit('TopBlouse'));
  assert.equal((await (await upload(alice, { id: id2 }, png)).json()).thumbnail, thumbnail);

  // Refusals: not the publisher, not a PNG, too large, no file, no cookie, a bad id.
  const notPng = Buffer.from('GIF89a not a png at all, just some bytes to make it long enough');
  const tooWide = Buffer.from(png);
  tooWide.writeUInt32BE(5000, 16);
  for (const [what, who, fields, file, status] of [
    ['another player', bob, { id }, png, 403],
    ['not a PNG', alice, { id }, notPng, 400],
    ['too wide', alice, { id }, tooWide, 400],
    ['too many bytes', alice, { id }, Buffer.concat([png, Buffer.alloc(600 * 1024)]), 413],
    ['no file', alice, { id }, null, 400],
    ['no cookie', null, { id }, png, 401],
    ['a bad id', alice, { id: '../x' }, png, 400],
  ]) {
    assert.equal((await upload(who, fields, file)).status, status, what);
  }
  assert.equal((await call(bob, 'get', id)).body.thumbnail, thumbnail); // unchanged
  for (const file of [`${'0'.repeat(64)}.png`, 'x.png', `${hash}.PNG`]) {
    assert.equal((await fetch(`${server.url}/dressup/thumbnails/${file}`)).status, 404, file);
  }
});

test('a rosette is only an achievement of the catalogue the player has opened', async () => {
  const select = async (who, id) => {
    const r = await post(server, '/dressup/rosette/select', { id }, who && who.key);
    return { status: r.status, body: await r.json() };
  };
  const opened = await post(server, '/store-api/client/achievement/open', { game: 'dress-game', id: 'ach_firsttruecombine' }, bob.key);
  assert.equal(opened.status, 200, await opened.text());
  assert.equal((await select(bob, 'ach_firsttruecombine')).status, 200);
  assert.equal((await game(bob, 'bobby')).selected_rosette, 'ach_firsttruecombine');
  for (const [what, who, id, status] of [
    ['not opened by this player', alice, 'ach_firsttruecombine', 403],
    ['not opened at all', bob, 'ach_truecombine7', 403],
    ['not in the catalogue', bob, 'ach_nothing_like_it', 404],
    ['an address', bob, 'http://evil.example/x.png', 400],
    ['no text', bob, 7, 400],
    ['no cookie', null, 'ach_firsttruecombine', 401],
  ]) {
    assert.equal((await select(who, id)).status, status, what);
  }
  assert.equal((await game(bob, 'bobby')).selected_rosette, 'ach_firsttruecombine');
  assert.equal((await game(alice, 'alice')).selected_rosette, undefined);
});
