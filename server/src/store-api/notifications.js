'use strict';
// /store-api/client/notification/...: a player's notifications live at /notifications/{u}/<id>
// = {"type", "message", "status", "time", "friend"?}; only their owner reads or lists them. An id
// is looked for only among the caller's own, so another player's id is "no such notification".

const { PUSH_ID, Refusal, refusing } = require('./social');

function mount(app, { store, needUser, body }) {
  app.post('/store-api/client/notification/read', needUser, refusing(async (req, res) => {
    const { id } = body(req);
    if (typeof id !== 'string' || !PUSH_ID.test(id)) throw new Refusal(400, 'invalid notification id');
    const at = ['notifications', req.user, id];
    const found = await store.read(at);
    if (found === undefined) throw new Refusal(404, 'no such notification');
    if (found.status !== 'read') await store.merge(at, { status: 'read' });
    res.json({ read: true });
  }));

  // Oldest first: {"notifications": [{"id", ...the stored members}], "unread": n}.
  app.post('/store-api/client/notification/list', needUser, refusing(async (req, res) => {
    const all = await store.read(['notifications', req.user]);
    const list = [];
    if (all && typeof all === 'object') {
      for (const [id, n] of Object.entries(all)) if (id !== 'length' && n && typeof n === 'object') list.push({ id, ...n });
    }
    res.json({ notifications: list, unread: list.filter((n) => n.status !== 'read').length });
  }));
}

module.exports = { mount };
