'use strict';
// Friends, messages, notifications, scores, achievements and cloud files over HTTP, and the
// "EVENT" fan-out their writes raise: who receives it and who does not.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, connect, post, signedIn, sleep } = require('./helpers');

let server;
const u = {}; // name -> signed-in client
const NAMES = ['anna', 'bert', 'cleo', 'dave'];
before(async () => {
  server = await startServer();
  for (const n of NAMES) u[n] = await signedIn(server, n);
});
after(async () => {
  for (const n of NAMES) u[n].close();
  await server.stop();
});

const call = async (who, route, body) => {
  const r = await post(server, `/store-api/client/${route}`, body, who && who.key);
  const text = await r.text();
  return { status: r.status, body: JSON.parse(text) };
};
const GAME = 'dress-game';
const read = async (who, path) => (await who.emit('GET', path))[1].value;

// Listeners on a fresh connection of `who`: [path, kind] pairs, each acknowledged.
async function listening(who, pairs) {
  const c = await connect(server);
  assert.deepEqual((await c.emit('SETKEY', who.key))[0], {});
  for (const [p, k] of pairs) assert.deepEqual(await c.emit('ADD_LISTENER', p, k), [{}, true]);
  return c;
}

test('a friendship from request to block, mirrored where each player reads it', async () => {
  const { anna, bert } = u;
  assert.equal((await call(anna, 'friend/request', { to: 'bert' })).status, 200);
  assert.deepEqual((await read(bert, '/users/bert/')).relations.friend_request, { anna: { declined: false } });
  const note = Object.values(await read(bert, '/notifications/bert/')).find((n) => n.type === 'friend_request');
  assert.equal(note.friend, 'anna');
  assert.equal(note.status, 'unread');
  const relation = async (who, of) => {
    const p = (await call(who, 'profile/get', { username: of })).body;
    return { friend: p.friend, sent: p.request_sent, received: p.request_received };
  };
  assert.deepEqual(await relation(anna, 'bert'), { friend: false, sent: true, received: false });
  assert.deepEqual(await relation(bert, 'anna'), { friend: false, sent: false, received: true });
  assert.deepEqual(await relation(u.cleo, 'bert'), { friend: false, sent: false, received: false }, 'a third player sees none');
  assert.equal((await call(anna, 'friend/request', { to: 'bert' })).status, 409, 'a second request');
  assert.equal((await call(anna, 'friend/accept', { to: 'bert' })).status, 404, 'accepting a request never received');

  // "Ignore" sets the request aside; it can still be accepted.
  assert.deepEqual((await call(bert, 'friend/remove', { to: 'anna' })).body, { done: 'declined' });
  assert.deepEqual((await read(bert, '/users/bert/')).relations.friend_request, { anna: { declined: true } });
  assert.deepEqual(await relation(bert, 'anna'), { friend: false, sent: false, received: true }, 'set aside, still there');
  assert.equal((await call(bert, 'friend/accept', { to: 'anna' })).status, 200);
  const a = (await read(anna, '/users/anna/')).relations;
  const b = (await read(bert, '/users/bert/')).relations;
  assert.ok(a.friend.bert && b.friend.anna, 'friends on both sides');
  assert.deepEqual(await relation(anna, 'bert'), { friend: true, sent: false, received: false });
  assert.deepEqual(await relation(bert, 'anna'), { friend: true, sent: false, received: false });
  assert.equal(b.friend_request?.anna, undefined, 'the request is gone');
  const told = Object.values(await read(anna, '/notifications/anna/')).filter((n) => n.type === 'new_friend');
  assert.deepEqual(told.map((n) => n.friend), ['bert']);

  assert.deepEqual((await call(anna, 'friend/remove', { to: 'bert' })).body, { done: 'unfriended' });
  assert.equal((await read(bert, '/users/bert/')).relations?.friend?.anna, undefined);
  assert.deepEqual((await call(anna, 'friend/remove', { to: 'bert' })).body, { done: 'nothing' }, 'a repeat is harmless');

  // A block refuses the blocked player's next message and request, until it is lifted.
  assert.equal((await call(bert, 'message/send', { to: 'anna', message: 'before' })).status, 200);
  assert.equal((await call(anna, 'friend/block', { to: 'bert' })).status, 200);
  assert.deepEqual(Object.keys((await read(anna, '/users/anna/')).relations.block), ['bert']);
  assert.equal((await read(bert, '/users/bert/')).relations?.block, undefined, 'the block list is the blocker\'s own');
  const profile = async (viewer, username) => (await call(viewer, 'profile/get', { username })).body;
  assert.equal((await profile(anna, 'bert')).block, true, 'the profile shows the viewer\'s block');
  assert.equal((await profile(bert, 'anna')).block, false);
  assert.equal((await profile(anna, 'bert')).friend, false, 'a block ends the friendship');
  const refused = await call(bert, 'message/send', { to: 'anna', message: 'after' });
  assert.equal(refused.status, 403);
  assert.match(refused.body.error, /does not accept/);
  assert.equal((await call(bert, 'friend/request', { to: 'anna' })).status, 403);
  assert.equal((await call(anna, 'message/send', { to: 'bert', message: 'x' })).status, 403, 'nor may the blocker write');
  const msgs = (await call(anna, 'message/list', { with: 'bert' })).body.messages.map((m) => m.message);
  assert.deepEqual(msgs, ['before']);
  assert.equal((await call(anna, 'friend/remove_block', { to: 'bert' })).status, 200);
  assert.equal((await call(bert, 'message/send', { to: 'anna', message: 'again' })).status, 200);
});

test('friend routes refuse what they cannot do, with a reason', async () => {
  const cases = [
    // [who, route, body, status]
    [null, 'friend/request', { to: 'bert' }, 401],
    [u.cleo, 'friend/request', { to: 'no/slash' }, 400],
    [u.cleo, 'friend/request', { to: 'length' }, 400],
    [u.cleo, 'friend/request', {}, 400],
    [u.cleo, 'friend/request', { to: 'cleo' }, 400],
    [u.cleo, 'friend/request', { to: 'nobody9' }, 404],
    [u.cleo, 'friend/accept', { to: 'dave' }, 404],
    [u.cleo, 'friend/block', { to: 'nobody9' }, 404],
    [null, 'friend/remove_block', { to: 'dave' }, 401],
  ];
  for (const [who, route, body, status] of cases) {
    const r = await call(who, route, body);
    assert.equal(r.status, status, `${route} ${JSON.stringify(body)}`);
    assert.equal(typeof r.body.error, 'string');
  }
});

test('messages: only the receiver marks read, bad text refused, nothing stored on refusal', async () => {
  const { cleo, dave, anna } = u;
  const sent = await call(cleo, 'message/send', { to: 'dave', message: '<b>bold</b> & "quotes"\nline two' });
  assert.equal(sent.status, 200);
  const { id } = sent.body;
  const stored = (await read(dave, '/messages/cleo/dave/'))[id];
  assert.equal(stored.message, '<b>bold</b> & "quotes"\nline two', 'markup is kept as text');
  assert.equal(stored.status, 'unread');

  const cases = [
    [null, 'message/send', { to: 'dave', message: 'x' }, 401],
    [cleo, 'message/send', { to: 'nobody9', message: 'x' }, 404],
    [cleo, 'message/send', { to: '../x', message: 'x' }, 400],
    [cleo, 'message/send', { to: 'dave', message: '' }, 400],
    [cleo, 'message/send', { to: 'dave', message: 'bell\u0007' }, 400],
    [cleo, 'message/send', { to: 'dave', message: 7 }, 400],
    [cleo, 'message/send', { to: 'dave', message: 'x'.repeat(100 * 1024) }, 413],
    [dave, 'message/read', { from: 'cleo', id: 'not-an-id' }, 400],
    [dave, 'message/read', { from: 'cleo', id: 'k' + '0'.repeat(19) }, 404],
    [anna, 'message/read', { from: 'cleo', id }, 403], // cleo's message to dave
    [null, 'message/read', { from: 'cleo', id }, 401],
  ];
  for (const [who, route, body, status] of cases) {
    const r = await call(who, route, body);
    assert.equal(r.status, status, `${route} ${JSON.stringify(body).slice(0, 60)}`);
    assert.ok(r.body.error.length > 0);
  }
  assert.deepEqual(Object.keys(await read(dave, '/messages/cleo/dave/')), [id], 'no refused send stored anything');
  assert.equal((await read(dave, '/messages/cleo/dave/'))[id].status, 'unread', 'a refused read changed nothing');

  // The sender "reading" their own message is a no-op; the receiver's read sticks.
  assert.deepEqual((await call(cleo, 'message/read', { from: 'cleo', id })).body, { read: false });
  assert.equal((await read(dave, '/messages/cleo/dave/'))[id].status, 'unread');
  assert.deepEqual((await call(dave, 'message/read', { from: 'cleo', id })).body, { read: true });
  assert.deepEqual((await call(dave, 'message/read', { from: 'cleo', id })).body, { read: true }, 'twice');
  assert.equal((await read(dave, '/messages/cleo/dave/'))[id].status, 'read');

  const reply = await call(dave, 'message/send', { to: 'cleo', message: 'reply' });
  const conv = (await call(cleo, 'message/list', { with: 'dave' })).body.messages;
  assert.deepEqual(conv.map((m) => [m.from, m.to, m.message]),
    [['cleo', 'dave', stored.message], ['dave', 'cleo', 'reply']]);
  assert.equal(conv[1].id, reply.body.id);
  assert.deepEqual(await anna.emit('GET', '/messages/cleo/dave/'), [{ error: 'forbidden' }]);
  assert.deepEqual(await anna.emit('GET', '/messages/cleo/'), [{}, { value: null }], 'nothing of cleo\'s box is anna\'s');
  const outsider = (await call(anna, 'message/list', { with: 'dave' })).body.messages;
  assert.ok(outsider.every((m) => m.from === 'anna' || m.to === 'anna'), 'a third player sees none of it');
});

test('notifications: read and listed only by their owner', async () => {
  const { anna, dave } = u;
  await call(dave, 'friend/request', { to: 'anna' });
  const list = (await call(anna, 'notification/list', {})).body;
  const mine = list.notifications.find((n) => n.type === 'friend_request' && n.friend === 'dave');
  assert.ok(mine);
  assert.equal(list.unread, list.notifications.filter((n) => n.status === 'unread').length);
  assert.equal((await call(dave, 'notification/read', { id: mine.id })).status, 404, 'another player\'s id');
  assert.equal((await call(anna, 'notification/read', { id: '../x' })).status, 400);
  assert.equal((await call(null, 'notification/read', { id: mine.id })).status, 401);
  assert.equal((await read(anna, '/notifications/anna/'))[mine.id].status, 'unread');
  assert.equal((await call(anna, 'notification/read', { id: mine.id })).status, 200);
  assert.equal((await read(anna, '/notifications/anna/'))[mine.id].status, 'read');
  assert.ok((await call(dave, 'notification/list', {})).body.notifications.every((n) => n.id !== mine.id));
  assert.deepEqual(await dave.emit('GET', '/notifications/anna/'), [{ error: 'forbidden' }]);
});

test('fan-out: a message reaches the listeners of its two players only', async () => {
  const { anna, bert, cleo } = u;
  const root = [['/messages/', 'CHILD_ADD']];
  const [la, lb, lc] = await Promise.all([
    listening(anna, [...root, ['/messages/anna/', 'CHILD_ADD'], ['/users/anna/', 'CHANGE']]),
    listening(bert, [...root, ['/messages/anna/', 'CHILD_ADD'], ['/messages/anna/bert/', 'CHILD_ADD'],
      ['/notifications/bert/', 'CHILD_ADD'], ['/users/bert/', 'CHANGE']]),
    listening(cleo, [...root, ['/messages/anna/', 'CHILD_ADD'], ['/notifications/cleo/', 'CHILD_ADD']]),
  ]);
  assert.deepEqual(lc.events, []);
  await la.take(); await lb.take(); await lc.take();
  const { body: { id } } = await call(anna, 'message/send', { to: 'bert', message: 'just for bert' });
  const got = await lb.take(1);
  const leaf = got.find((e) => e.path === '/messages/anna/bert/');
  assert.equal(leaf.args[1], id);
  assert.equal(leaf.args[2].message, 'just for bert');
  assert.equal(got.filter((e) => e.path === '/messages/anna/bert/').length, 1, 'once');
  await sleep(150);
  assert.deepEqual(lc.events, [], 'a third player hears nothing, even listening on the sender\'s box');
  assert.ok(la.events.every((e) => e.path !== '/messages/anna/bert/'));
  // A friend request raises the receiver's notification listener, and nobody else's.
  lb.events.length = 0;
  await call(cleo, 'friend/request', { to: 'bert' });
  const got2 = await lb.take(2);
  const n = got2.filter((e) => e.path === '/notifications/bert/');
  assert.equal(n.length, 1);
  const profileEvents = got2.filter((e) => e.path === '/users/bert/');
  assert.equal(profileEvents.length, 1, 'the receiver\'s profile listener hears the request');
  assert.deepEqual(profileEvents[0].args[2].value.relations.friend_request.cleo, { declined: false });
  assert.ok(la.events.every((e) => e.path !== '/users/anna/'), 'a bystander\'s profile listener hears nothing');
  assert.equal(n[0].args[2].type, 'friend_request');
  await sleep(100);
  assert.deepEqual(lc.events.filter((e) => e.path.startsWith('/notifications/')), [], 'nor the sender\'s own listener');
  for (const c of [la, lb, lc]) c.close();
});

test('scores: best kept, ranked high first, paged by ten, "you" always present', async () => {
  const { anna, bert, cleo } = u;
  const send = (who, score, id = 'style') => call(who, 'score/send', { id, score, game: GAME });
  assert.deepEqual((await call(anna, 'score/get', { id: 'style', game: GAME })).body, { score: 0, time: '', noscore: true });
  const empty = (await call(anna, 'scoreboards/get', { game: GAME })).body;
  assert.deepEqual(empty.style.you, { position: -1, score: 0 });
  assert.deepEqual(empty.style.list, []);
  await send(anna, 30);
  await send(bert, 50);
  await send(cleo, 10);
  await send(anna, 20); // lower: the best stays
  const got = (await call(anna, 'score/get', { id: 'style', game: GAME })).body;
  assert.equal(got.score, 30);
  assert.equal(got.noscore, null);
  const boards = (await call(anna, 'scoreboards/get', { game: GAME })).body;
  assert.deepEqual(Object.keys(boards).sort(), ['likes', 'style']);
  assert.deepEqual(boards.style.list, [{ user: 'bert', score: 50 }, { user: 'anna', score: 30 }, { user: 'cleo', score: 10 }]);
  assert.deepEqual(boards.style.you, { position: 1, score: 30 });
  assert.equal(boards.style.name, 'Style points');
  const page = (await call(cleo, 'scoreboard/get', { game: GAME, index: 1, scoreboard: 'style' })).body;
  assert.deepEqual(page.list.map((e) => e.user), ['anna', 'cleo']);
  assert.deepEqual(page.you, { position: 2, score: 10 });
  const cases = [
    [{ id: 'style', score: 'ten', game: GAME }, 'score/send', 400],
    [{ id: 'style', score: 1e300, game: GAME }, 'score/send', 400],
    [{ id: 'nope', score: 1, game: GAME }, 'score/send', 404],
    [{ id: 'st/yle', score: 1, game: GAME }, 'score/send', 400],
    [{ id: 'style', score: 1, game: 'no-such-game' }, 'score/send', 404],
    [{ game: GAME, index: -10, scoreboard: 'style' }, 'scoreboard/get', 400],
    [{ game: GAME, index: 0, scoreboard: 'nope' }, 'scoreboard/get', 404],
  ];
  for (const [body, route, status] of cases) assert.equal((await call(anna, route, body)).status, status, JSON.stringify(body));
  assert.equal((await call(null, 'score/send', { id: 'style', score: 1, game: GAME })).status, 401);
});

test('achievements: the catalogue of the game, an achievement opened twice counts once', async () => {
  const { dave, cleo } = u;
  const list = (await call(dave, 'achievement/get', { game: GAME })).body;
  for (const id of ['ach_firsttruecombine', 'ach_fullcomplete', ...Array.from({ length: 10 }, (_, i) => `ach_truecombine${i + 1}`)]) {
    assert.equal(list[id]?.open, false, id);
    assert.equal(typeof list[id].score, 'string');
  }
  const before = Object.keys(await read(dave, '/notifications/dave/') || {}).length;
  for (let i = 0; i < 2; i++) assert.equal((await call(dave, 'achievement/open', { game: GAME, id: 'ach_truecombine1' })).status, 200);
  const after = Object.values(await read(dave, '/notifications/dave/')).filter((n) => n.type === 'achievement');
  assert.equal(after.length, 1, 'one notification');
  assert.deepEqual(JSON.parse(after[0].message), { achievement: 'ach_truecombine1', game: GAME });
  assert.equal(Object.keys(await read(dave, '/notifications/dave/')).length, before + 1);
  const mine = (await call(dave, 'achievement/get', { game: GAME })).body;
  assert.deepEqual(Object.entries(mine).filter(([, a]) => a.open).map(([id]) => id), ['ach_truecombine1']);
  const seen = (await call(cleo, 'achievement/get', { game: GAME, username: 'dave' })).body;
  assert.equal(seen.ach_truecombine1.open, true, 'another player\'s list, for profiles');
  assert.equal((await call(cleo, 'achievement/get', { game: GAME })).body.ach_truecombine1.open, false);
  assert.equal((await call(dave, 'achievement/open', { game: GAME, id: 'ach_made_up' })).status, 404);
  assert.equal((await call(dave, 'achievement/open', { game: GAME, id: 'http://x/' })).status, 400);
  assert.equal((await call(cleo, 'achievement/get', { game: GAME, username: 'nobody9' })).status, 404);
  assert.equal((await call(null, 'achievement/open', { game: GAME, id: 'ach_truecombine1' })).status, 401);
});

test('cloud files: real 404 before the first save, own files only, a bad upload keeps the old copy', async () => {
  const { anna, bert } = u;
  const file = (who, name, owner = who ? 'anna' : 'anna') => `${server.url}/cloud/${owner}/${GAME}//${name}`;
  const get = (who, owner, name) => fetch(`${server.url}/cloud/${owner}/${GAME}//${name}`,
    { headers: who ? { cookie: `auth_key=${who.key}; ` } : {} });
  const put = (who, owner, name, content) => {
    const form = new FormData();
    form.append('file', new Blob([content]), 'C:\\Users\\me\\save.json');
    return fetch(`${server.url}/kestrel/upload/cloud/${owner}/${GAME}//${name}`,
      { method: 'POST', body: form, headers: who ? { cookie: `auth_key=${who.key}; ` } : {} });
  };
  assert.ok(file);
  const none = await get(anna, 'anna', 'save.json');
  assert.equal(none.status, 404);
  assert.match(await none.text(), /Error/);
  const save = JSON.stringify({ coins: 120, items: ['hat'] });
  const up = await put(anna, 'anna', 'save.json', save);
  assert.equal(up.status, 200);
  assert.doesNotMatch(await up.text(), /Error/);
  assert.equal((await put(anna, 'anna', 'save.jsondate', '1766600000')).status, 200);
  assert.equal(await (await get(anna, 'anna', 'save.json')).text(), save);
  assert.equal(await (await get(anna, 'anna', 'save.jsondate')).text(), '1766600000');
  const cases = [
    // [who, method, owner, name, content, status]
    [bert, 'get', 'anna', 'save.json', null, 403],
    [null, 'get', 'anna', 'save.json', null, 401],
    [bert, 'put', 'anna', 'save.json', '{}', 403],
    [null, 'put', 'anna', 'save.json', '{}', 401],
    [anna, 'get', 'anna', 'other.txt', null, 404],
    [anna, 'put', 'anna', '..%2Fx', '{}', 404],
    [anna, 'put', 'anna', 'save.json', save.slice(0, 10), 400],
    [anna, 'put', 'anna', 'save.json', '[1,2]', 400],
    [anna, 'put', 'anna', 'save.jsondate', 'yesterday', 400],
    [bert, 'get', 'bert', 'save.json', null, 404],
  ];
  for (const [who, method, owner, name, content, status] of cases) {
    const r = method === 'get' ? await get(who, owner, name) : await put(who, owner, name, content);
    assert.equal(r.status, status, `${method} ${owner} ${name}`);
    assert.match(await r.text(), /Error/);
  }
  assert.equal(await (await get(anna, 'anna', 'save.json')).text(), save, 'the refused uploads left the copy');
});

test('any sequence of friend actions keeps both sides agreeing and blocks respected', async () => {
  const seed = Number(process.env.SOCIAL_SEED) || (Date.now() % 100000);
  process.stdout.write(`# friend sequence seed ${seed} (SOCIAL_SEED to repeat)\n`);
  let x = seed;
  const rand = (n) => { x = (x * 1103515245 + 12345) % 2147483648; return x % n; };
  const names = ['rnd1', 'rnd2', 'rnd3'];
  const p = {};
  for (const n of names) p[n] = await signedIn(server, n);
  const actions = ['request', 'accept', 'remove', 'block', 'remove_block', 'message'];
  try {
    for (let step = 0; step < 60; step++) {
      const a = names[rand(3)];
      const b = names[(names.indexOf(a) + 1 + rand(2)) % 3];
      const act = actions[rand(actions.length)];
      const rel = {};
      for (const n of names) rel[n] = (await read(p[n], `/users/${n}/`)).relations || {};
      const blocked = !!(rel[a].block?.[b] || rel[b].block?.[a]);
      const r = act === 'message'
        ? await call(p[a], 'message/send', { to: b, message: `step ${step}` })
        : await call(p[a], `friend/${act}`, { to: b });
      const where = `step ${step}: ${a} ${act} ${b}`;
      assert.ok([200, 403, 404, 409].includes(r.status), `${where}: ${r.status}`);
      if (act === 'message') assert.equal(r.status, blocked ? 403 : 200, where);
      if (act === 'request' && blocked) assert.equal(r.status, 403, where);
      for (const n of names) rel[n] = (await read(p[n], `/users/${n}/`)).relations || {};
      for (const m of names) {
        for (const n of names) {
          if (m === n) continue;
          const friends = !!rel[m].friend?.[n];
          assert.equal(friends, !!rel[n].friend?.[m], `${where}: friendship ${m}/${n} on one side only`);
          const anyBlock = !!(rel[m].block?.[n] || rel[n].block?.[m]);
          assert.ok(!(friends && anyBlock), `${where}: ${m} and ${n} friends across a block`);
          assert.ok(!(rel[n].friend_request?.[m] && (friends || anyBlock)), `${where}: a stale request ${m}->${n}`);
        }
      }
    }
  } finally {
    for (const n of names) p[n].close();
  }
});

test('a catalogue file without what the routes need stops the start with the reason', async () => {
  const fs = require('node:fs');
  const os = require('node:os');
  const path = require('node:path');
  const { seedCatalogue, CATALOGUE } = require('../src/store-api/achievements');
  const good = JSON.parse(fs.readFileSync(CATALOGUE, 'utf8'));
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'catalogue-'));
  const written = [];
  const store = { merge: async (segs, v) => written.push([segs, v]) };
  const cases = [
    [{ ...good, game: '../x' }, /"game" must be a game id/],
    [{ ...good, achievements: { 'http://x': { name: 'n', description: 'd', score: '1' } } }, /not a valid id/],
    [{ ...good, achievements: { a1: { name: 'n', description: 'd', score: 5 } } }, /"score" as text/],
    [{ ...good, scoreboards: null }, /"scoreboards" must be an object/],
  ];
  try {
    for (const [data, reason] of cases) {
      const file = path.join(dir, 'c.json');
      fs.writeFileSync(file, JSON.stringify(data));
      await assert.rejects(seedCatalogue(store, file), reason);
    }
    assert.deepEqual(written, [], 'nothing of a bad file is written');
    await seedCatalogue(store, CATALOGUE);
    assert.deepEqual(written[0][0], ['games', 'dress-game']);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
