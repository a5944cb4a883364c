'use strict';
// What the friend, message, notification and achievement routes share: the patterns of the ids
// they take, the refusal answers, and the tree write of a new notification.

const { USERNAME } = require('../accounts');

// Ids the store makes with Store#pushKey: "k", 9 base-36 time digits, 2 counter digits, 8 hex.
const PUSH_ID = /^k[0-9a-z]{19}$/;
const GAME_ID = /^[a-z0-9_-]{1,40}$/;
const ITEM_ID = /^[A-Za-z0-9_-]{1,64}$/; // achievement and scoreboard ids

const isName = (v) => typeof v === 'string' && USERNAME.test(v) && v !== 'length';
const now = () => Math.floor(Date.now() / 1000);

class Refusal extends Error {
  constructor(status, text) {
    super(text);
    this.status = status;
  }
}

// The tree write of a new unread notification for `to`; `fields` holds "type", "message" and,
// for the friend types, "friend".
function notificationOp(store, to, fields) {
  return { kind: 'set', segs: ['notifications', to, store.pushKey()], value: { ...fields, status: 'unread', time: now() } };
}

// Answers a Refusal thrown by a route with its status and text; anything else goes on.
const refusing = (fn) => async (req, res, next) => {
  try {
    await fn(req, res, next);
  } catch (e) {
    if (e instanceof Refusal) return res.status(e.status).json({ error: e.message });
    next(e);
  }
};

module.exports = { PUSH_ID, GAME_ID, ITEM_ID, isName, now, Refusal, notificationOp, refusing };
