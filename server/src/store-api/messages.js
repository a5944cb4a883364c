'use strict';
// /store-api/client/message/...: private messages. A message from a to b lives at
// /messages/a/b/<id> = {"message", "status": "unread" | "read", "time"}; the realtime view shows a
// conversation only to its two users, and its writes reach only their listeners. Ids come from
// Store#pushKey, so they are unique over every conversation.

const { PUSH_ID, isName, now, Refusal, refusing } = require('./social');

const MAX_MESSAGE_TEXT = 2000;
// Control characters other than tab and line feed would garble the game's labels; refused with a
// clear reason, so the sender keeps the text and can correct it.
const CONTROL = /[\u0000-\u0008\u000b-\u001f\u007f-\u009f\u2028\u2029]/;

function messageError(message) {
  if (typeof message !== 'string' || message.trim().length === 0) return 'the message must be a non-empty text';
  if (message.length > MAX_MESSAGE_TEXT) return `message too long: at most ${MAX_MESSAGE_TEXT} characters`;
  if (CONTROL.test(message)) return 'the message holds control characters';
  return null;
}

function mount(app, { store, needUser, body }) {
  const blocked = (tx, a, b) => tx.sql.get("SELECT 1 AS x FROM relations WHERE a = ? AND b = ? AND state = 'block'", [a, b]);

  app.post('/store-api/client/message/send', needUser, refusing(async (req, res) => {
    const { to, message } = body(req);
    if (!isName(to)) throw new Refusal(400, 'invalid username');
    const bad = messageError(message);
    if (bad) throw new Refusal(typeof message === 'string' && message.length > MAX_MESSAGE_TEXT ? 413 : 400, bad);
    if (!(await store.account(to))) throw new Refusal(404, 'user not found');
    const me = req.user;
    const id = store.pushKey();
    // The block is looked at in the write's transaction: a block made before the send wins.
    await store.batch(async (tx) => {
      if (await blocked(tx, to, me)) throw new Refusal(403, 'this user does not accept your messages');
      if (await blocked(tx, me, to)) throw new Refusal(403, 'you block this user');
      return { ops: [{ kind: 'set', segs: ['messages', me, to, id], value: { message, status: 'unread', time: now() } }] };
    }, ['messages', me]);
    res.json({ id });
  }));

  // Only the receiver marks a message read. The caller's own sent message (the mailbox's
  // "read all" asks for those too) is a harmless no-op; a message of another conversation is
  // refused.
  app.post('/store-api/client/message/read', needUser, refusing(async (req, res) => {
    const { from, id } = body(req);
    if (!isName(from) || typeof id !== 'string' || !PUSH_ID.test(id)) throw new Refusal(400, 'invalid message id');
    const me = req.user;
    const at = ['messages', from, me, id];
    const found = await store.read(at);
    if (found !== undefined) {
      if (found.status !== 'read') await store.merge(at, { status: 'read' });
      return res.json({ read: true });
    }
    const outbox = await store.read(['messages', from]);
    const elsewhere = outbox && Object.values(outbox).some((conv) => conv && typeof conv === 'object' && id in conv);
    if (elsewhere && from === me) return res.json({ read: false });
    if (elsewhere) throw new Refusal(403, 'not your message');
    throw new Refusal(404, 'no such message');
  }));

  // One conversation, both ways, oldest first: {"messages": [{"id","from","to","message","status","time"}]}.
  app.post('/store-api/client/message/list', needUser, refusing(async (req, res) => {
    const { with: other } = body(req);
    if (!isName(other)) throw new Refusal(400, 'invalid username');
    const me = req.user;
    const list = [];
    const add = (from, to, box) => {
      if (!box || typeof box !== 'object') return;
      for (const [id, m] of Object.entries(box)) if (id !== 'length' && m && typeof m === 'object') list.push({ id, from, to, ...m });
    };
    add(me, other, await store.read(['messages', me, other]));
    if (other !== me) add(other, me, await store.read(['messages', other, me]));
    list.sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
    res.json({ messages: list });
  }));
}

module.exports = { mount, messageError, MAX_MESSAGE_TEXT };
