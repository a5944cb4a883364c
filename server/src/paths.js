'use strict';
// Paths and JSON values of the realtime data tree.
//
// The game sends paths such as "/users/alice/" (leading and trailing slash). Internally a path is
// the array of its non-empty pieces, so "/users/alice/", "users/alice" and "//users//alice" are
// one node. Listener events echo the caller's raw text instead (see realtime.js).

const MAX_DEPTH = 32;
const MAX_KEY_LENGTH = 256;
const MAX_NODES = 20000;

class BadInput extends Error {}

function isObject(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

// An unpaired UTF-16 surrogate (JSON can spell one as "\ud800") has no UTF-8 form: a reader
// would reject the whole document holding it, so such text is never stored.
const UNPAIRED_SURROGATE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;

function wellFormed(text) {
  return !UNPAIRED_SURROGATE.test(text);
}

// True when every string in `value` (members' names included) is well-formed. Iterative, so
// that a deeply nested argument cannot exhaust the stack.
function allWellFormed(value) {
  const stack = [value];
  while (stack.length > 0) {
    const v = stack.pop();
    if (typeof v === 'string') {
      if (!wellFormed(v)) return false;
    } else if (v !== null && typeof v === 'object') {
      if (Array.isArray(v)) {
        for (const item of v) stack.push(item); // not push(...v): a long array would overflow the call
      } else {
        for (const [k, member] of Object.entries(v)) {
          if (!wellFormed(k)) return false;
          stack.push(member);
        }
      }
    }
  }
  return true;
}

function checkKey(k) {
  if (typeof k !== 'string' || k.length === 0) throw new BadInput('invalid key');
  if (!wellFormed(k)) throw new BadInput('invalid unicode');
  if (k.length > MAX_KEY_LENGTH) throw new BadInput('key too long');
  // "/" separates segments; control characters have no business in keys.
  if (/[\/\u0000-\u001f\u007f]/.test(k)) throw new BadInput('invalid key');
  // Would become an object's prototype when the tree is rebuilt from rows.
  if (k === '__proto__') throw new BadInput('invalid key');
}

const own = (o, k) => (Object.prototype.hasOwnProperty.call(o, k) ? o[k] : undefined);

// "/a//b/" -> ["a", "b"]. Throws BadInput for a non-text path or bad pieces.
function parsePath(path) {
  if (typeof path !== 'string') throw new BadInput('path must be text');
  if (path.length > MAX_DEPTH * (MAX_KEY_LENGTH + 1)) throw new BadInput('path too long');
  const segs = path.split('/').filter((s) => s.length > 0);
  if (segs.length > MAX_DEPTH) throw new BadInput('path too deep');
  segs.forEach(checkKey);
  return segs;
}

function pathText(segs) {
  return segs.length === 0 ? '/' : '/' + segs.join('/') + '/';
}

// Checks a value before it is written: bounded depth and size, valid member names.
// Arrays are stored as opaque leaves, so their contents are only counted.
function checkValue(value, depth = 0, budget = { nodes: 0 }) {
  if (++budget.nodes > MAX_NODES) throw new BadInput('value too large');
  if (depth > MAX_DEPTH) throw new BadInput('value too deep');
  if (value === undefined || typeof value === 'function') throw new BadInput('invalid value');
  if (typeof value === 'number' && !Number.isFinite(value)) throw new BadInput('invalid value');
  if (typeof value === 'string' && !wellFormed(value)) throw new BadInput('invalid unicode');
  if (Array.isArray(value)) {
    for (const v of value) checkValue(v, depth + 1, budget);
  } else if (isObject(value)) {
    for (const [k, v] of Object.entries(value)) {
      checkKey(k);
      checkValue(v, depth + 1, budget);
    }
  }
}

function isPrefix(a, b) {
  if (a.length > b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

function getIn(value, segs) {
  let v = value;
  for (const s of segs) {
    if (!isObject(v) || !Object.prototype.hasOwnProperty.call(v, s)) return undefined;
    v = v[s];
  }
  return v;
}

// nest(["a","b"], v) -> {a: {b: v}}; an undefined v leaves the last member out.
function nest(segs, value) {
  if (segs.length === 0) return value;
  const inner = nest(segs.slice(1), value);
  return inner === undefined ? {} : { [segs[0]]: inner };
}

function deepEqual(a, b) {
  if (a === b) return true;
  if (typeof a !== typeof b || a === null || b === null || typeof a !== 'object') return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const ka = Object.keys(a);
  const kb = Object.keys(b);
  if (ka.length !== kb.length) return false;
  return ka.every((k) => Object.prototype.hasOwnProperty.call(b, k) && deepEqual(a[k], b[k]));
}

// Child events that turn `before` into `after`, both seen from one listened node.
// Keys are relative, slash-separated, without leading or trailing "/".
//  - an added subtree gives one CHILD_ADD at its topmost new node, never more for its descendants;
//  - CHILD_CHANGE only where the node already existed and stays a non-object, or keeps object members;
//  - a node that turns from a leaf into an object is a CHILD_DELETE then a CHILD_ADD, because the
//    client merges object values into the existing node and that merge needs the members to exist.
function childEvents(before, after) {
  const out = [];
  const walk = (prefix, a, b) => {
    const key = prefix.join('/');
    if (a === undefined && b === undefined) return;
    if (a === undefined) return void out.push({ kind: 'CHILD_ADD', key, value: b });
    if (b === undefined) return void out.push({ kind: 'CHILD_DELETE', key, value: null });
    if (isObject(a) && isObject(b)) {
      for (const k of Object.keys(b)) walk([...prefix, k], own(a, k), b[k]);
      for (const k of Object.keys(a)) if (own(b, k) === undefined) walk([...prefix, k], a[k], undefined);
      return;
    }
    if (isObject(b)) {
      out.push({ kind: 'CHILD_DELETE', key, value: null });
      out.push({ kind: 'CHILD_ADD', key, value: b });
      return;
    }
    if (!deepEqual(a, b)) out.push({ kind: 'CHILD_CHANGE', key, value: b });
  };
  // The listened node itself has no key: only its members can be reported.
  const a = isObject(before) ? before : {};
  const b = isObject(after) ? after : {};
  for (const k of Object.keys(b)) walk([k], own(a, k), b[k]);
  for (const k of Object.keys(a)) if (own(b, k) === undefined) walk([k], a[k], undefined);
  return out;
}

module.exports = {
  BadInput, MAX_DEPTH, MAX_KEY_LENGTH, isObject, wellFormed, allWellFormed, checkKey, parsePath, pathText, checkValue,
  isPrefix, getIn, nest, own, deepEqual, childEvents,
};
