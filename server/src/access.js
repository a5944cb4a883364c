'use strict';
// Who may read and write which part of the data tree. Deny by default.
//
// Reads (GET and ADD_LISTENER share this rule):
//   /games/...                  everyone, signed in or not (the update check runs before sign-in)
//   /users/{me}/...             the signed-in user, own subtree only
//   /notifications/{me}/...     likewise
//   /messages/...               the signed-in user, through a filtered view (filterView)
// Writes by path (INSERT, UPDATE, DELETE): only /users/{me}/{area}/... where {area} is not one of
// the server-computed members (relations, playing, games, name). Everything else is written by
// the server itself.

const { isObject, own } = require('./paths');

const PROTECTED_AREAS = new Set(['relations', 'playing', 'games', 'name']);

function canRead(user, segs) {
  if (segs[0] === 'games') return true;
  if (!user) return false;
  if (segs[0] === 'users' || segs[0] === 'notifications') return segs.length >= 2 && segs[1] === user;
  if (segs[0] === 'messages') return segs.length < 3 || segs[1] === user || segs[2] === user;
  return false;
}

function canWrite(user, segs) {
  return !!user && segs.length >= 3 && segs[0] === 'users' && segs[1] === user &&
    !PROTECTED_AREAS.has(segs[2]);
}

// What `user` sees of the value at segs (undefined = nothing). Messages from a to b live under
// /messages/a/b/; a user sees, at the root, their own outbox and, of every other sender, only the
// conversation addressed to them.
function filterView(user, segs, value) {
  if (value === undefined || segs[0] !== 'messages' || segs.length >= 3) return value;
  const sender = (who, box) => {
    if (who === user) return box;
    const mine = isObject(box) ? own(box, user) : undefined;
    return mine === undefined ? undefined : { [user]: mine };
  };
  if (segs.length === 2) return sender(segs[1], value);
  if (!isObject(value)) return undefined;
  const out = {};
  for (const [who, box] of Object.entries(value)) {
    const seen = sender(who, box);
    if (seen !== undefined) out[who] = seen;
  }
  return out;
}

module.exports = { canRead, canWrite, filterView, PROTECTED_AREAS };
