'use strict';
// /store-api/client/friend/...: requests, friendships and blocks. The table "relations" holds one
// row per ordered pair (a, b) with its state, and decides; the players see the same facts under
// /users/{u}/relations/ ("friend", "friend_request" received, "block" made), written in the same
// transaction as the row, so the two never disagree and every change reaches the listeners.

const { isName, now, Refusal, notificationOp, refusing } = require('./social');

function mount(app, ctx) {
  const { store, log, needUser, body } = ctx;

  const rel = (tx, a, b) => tx.sql.get('SELECT state FROM relations WHERE a = ? AND b = ?', [a, b])
    .then((r) => (r ? r.state : null));
  const put = (tx, a, b, state) => tx.sql.run(`INSERT INTO relations (a, b, state, since) VALUES (?, ?, ?, ?)
    ON CONFLICT (a, b) DO UPDATE SET state = excluded.state, since = excluded.since`, [a, b, state, Date.now()]);
  const drop = (tx, a, b) => tx.sql.run('DELETE FROM relations WHERE a = ? AND b = ?', [a, b]);
  const at = (user, area, other) => ['users', user, 'relations', area, other];
  const setOp = (segs, value) => ({ kind: 'set', segs, value });

  // The other player of a request: a valid, existing username that is not the caller's.
  async function other(req) {
    const { to } = body(req);
    if (!isName(to)) throw new Refusal(400, 'invalid username');
    if (to === req.user) throw new Refusal(400, 'that is you');
    if (!(await store.account(to))) throw new Refusal(404, 'user not found');
    return to;
  }

  // Both users become friends: rows both ways, the request (either way) gone, `to` told.
  async function befriend(tx, me, to) {
    await put(tx, me, to, 'friend');
    await put(tx, to, me, 'friend');
    const since = now();
    return [
      setOp(at(me, 'friend', to), { since }), setOp(at(to, 'friend', me), { since }),
      setOp(at(me, 'friend_request', to), null), setOp(at(to, 'friend_request', me), null),
      notificationOp(store, to, { type: 'new_friend', friend: me, message: `${me} accepted your friend request` }),
    ];
  }

  const action = (name, fn) => app.post(`/store-api/client/friend/${name}`, needUser, refusing(async (req, res) => {
    const to = await other(req);
    const me = req.user;
    const result = await store.batch(async (tx) => fn(tx, me, to, [await rel(tx, me, to), await rel(tx, to, me)]));
    log(`friend ${name}`, me, '->', to, result.done);
    res.json(result);
  }));

  action('request', async (tx, me, to, [mine, theirs]) => {
    if (theirs === 'block') throw new Refusal(403, 'blocked');
    if (mine === 'block') throw new Refusal(403, 'you block this user');
    if (mine === 'friend') throw new Refusal(409, 'already friends');
    if (mine === 'request' || mine === 'declined') throw new Refusal(409, 'request already sent');
    // They asked first: asking back is accepting.
    if (theirs === 'request' || theirs === 'declined') return { ops: await befriend(tx, me, to), result: { done: 'friends' } };
    await put(tx, me, to, 'request');
    return {
      ops: [
        setOp(at(to, 'friend_request', me), { declined: false }),
        notificationOp(store, to, { type: 'friend_request', friend: me, message: `${me} wants to be your friend` }),
      ],
      result: { done: 'requested' },
    };
  });

  action('accept', async (tx, me, to, [, theirs]) => {
    if (theirs !== 'request' && theirs !== 'declined') throw new Refusal(404, 'no friend request from this user');
    return { ops: await befriend(tx, me, to), result: { done: 'friends' } };
  });

  // Ends a friendship, sets a received request aside ("Ignore"), or withdraws one sent. Nothing
  // of these: a harmless repeat.
  action('remove', async (tx, me, to, [mine, theirs]) => {
    if (mine === 'friend') {
      await drop(tx, me, to);
      await drop(tx, to, me);
      return { ops: [setOp(at(me, 'friend', to), null), setOp(at(to, 'friend', me), null)], result: { done: 'unfriended' } };
    }
    if (theirs === 'request') {
      await put(tx, to, me, 'declined');
      return { ops: [setOp(at(me, 'friend_request', to), { declined: true })], result: { done: 'declined' } };
    }
    if (mine === 'request' || mine === 'declined') {
      await drop(tx, me, to);
      return { ops: [setOp(at(to, 'friend_request', me), null)], result: { done: 'withdrawn' } };
    }
    return { ops: [], result: { done: 'nothing' } };
  });

  // A block ends any friendship and request between the two, either way.
  action('block', async (tx, me, to, [, theirs]) => {
    await put(tx, me, to, 'block');
    if (theirs !== 'block') await drop(tx, to, me);
    return {
      ops: [
        setOp(at(me, 'friend', to), null), setOp(at(to, 'friend', me), null),
        setOp(at(me, 'friend_request', to), null), setOp(at(to, 'friend_request', me), null),
        setOp(at(me, 'block', to), { since: now() }),
      ],
      result: { done: 'blocked' },
    };
  });

  action('remove_block', async (tx, me, to, [mine]) => {
    if (mine !== 'block') return { ops: [], result: { done: 'nothing' } };
    await drop(tx, me, to);
    return { ops: [setOp(at(me, 'block', to), null)], result: { done: 'unblocked' } };
  });
}

module.exports = { mount };
