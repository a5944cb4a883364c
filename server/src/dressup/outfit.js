'use strict';
// What a published outfit may hold: the serial form {"dic": {part: look, "<part>_color": colour}}
// with parts and looks from the avatar's art manifest (assets/art/manifest.json), so a document
// can only name pieces the game can show.

const fs = require('node:fs');
const path = require('node:path');

const MANIFEST = path.join(__dirname, '..', '..', '..', 'assets', 'art', 'manifest.json');
const MAX_DOCUMENT_BYTES = 64 * 1024;
const MAX_VALUE_LENGTH = 255;
const COLOUR = /^#(?:[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$/;

// part -> Set of looks it may show ("none" always), in the outfit record's table order; the
// parts with their defaults are kept as `looks.parts` for outfit codes.
function loadLooks(file = MANIFEST) {
  const manifest = JSON.parse(fs.readFileSync(file, 'utf8'));
  const looks = new Map();
  for (const p of manifest.parts) {
    const set = new Set(['none', ...p.looks.map((l) => l.name)]);
    if (typeof p.default === 'string') set.add(p.default);
    looks.set(p.part, set);
  }
  looks.parts = manifest.parts.map((p) => ({ part: p.part, default: p.default }));
  return looks;
}

// {dic} of a document text, or {error} saying what is wrong with it.
function checkOutfit(text, looks) {
  if (typeof text !== 'string') return { error: 'data must be the outfit as JSON text' };
  if (Buffer.byteLength(text, 'utf8') > MAX_DOCUMENT_BYTES) return { error: 'outfit too large', status: 413 };
  let doc;
  try {
    doc = JSON.parse(text);
  } catch {
    return { error: 'data is not JSON' };
  }
  const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
  if (!isObject(doc) || !isObject(doc.dic) || Object.keys(doc).length !== 1) {
    return { error: 'data is not a saved outfit ({"dic": {...}})' };
  }
  const entries = Object.entries(doc.dic);
  if (entries.length === 0 || entries.length > looks.size * 2) return { error: 'outfit has no parts or too many entries' };
  for (const [key, value] of entries) {
    if (typeof value !== 'string' || value.length > MAX_VALUE_LENGTH) return { error: `outfit entry ${key.slice(0, 40)} is not a short text` };
    if (key.endsWith('_color') && looks.has(key.slice(0, -6))) {
      if (!COLOUR.test(value)) return { error: `colour of ${key.slice(0, -6)} is not #RRGGBBAA` };
      continue;
    }
    const allowed = looks.get(key);
    if (!allowed) return { error: `unknown part ${key.slice(0, 40)}` };
    if (!allowed.has(value)) return { error: `unknown item ${value.slice(0, 40)} for ${key}` };
  }
  return { dic: doc.dic };
}

module.exports = { loadLooks, checkOutfit, MAX_DOCUMENT_BYTES };
