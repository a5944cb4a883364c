'use strict';
// The outfit code of a published outfit, as the game writes it (docs/outfit-code.md), so a web
// page can offer the code that the game's Paste code button reads: base64url of the version
// byte, the entries that differ from the default outfit for the outfit's body, and a CRC-32.

const zlib = require('node:zlib');

const VERSION = 1;
const PART_TEXT = 0x00;
const PART_NONE = 0x40;
const COLOUR_RGBA = 0x80;
const COLOUR_TEXT = 0xc0;

// parts: [{part, default}] in the outfit record's table order (the art manifest's order).
function outfitCode(dic, parts) {
  const index = new Map(parts.map((p, i) => [p.part, i]));
  const body = typeof dic.Body === 'string' ? dic.Body : 'Woman1';
  const defaultOf = (part) => {
    if (part === 'Body') return 'Woman1';
    if (part === 'Hair') return body.split('Woman').join('Hair');
    return parts[index.get(part)].default;
  };
  const bytes = [VERSION];
  const text = (tag, value) => {
    const b = Buffer.from(value, 'utf8');
    if (b.length > 255) throw new Error('value too long for an outfit code');
    bytes.push(tag, b.length, ...b);
  };
  for (const [key, value] of Object.entries(dic)) {
    const colour = key.endsWith('_color') && index.has(key.slice(0, -6));
    const i = index.get(colour ? key.slice(0, -6) : key);
    if (i === undefined) throw new Error(`not a part: ${key}`);
    if (colour) {
      if (/^#[0-9A-F]{8}$/.test(value)) bytes.push(COLOUR_RGBA | i, ...Buffer.from(value.slice(1), 'hex'));
      else text(COLOUR_TEXT | i, value);
    } else if (value !== defaultOf(key)) {
      if (value === 'none') bytes.push(PART_NONE | i);
      else text(PART_TEXT | i, value);
    }
  }
  const crc = zlib.crc32(Buffer.from(bytes));
  bytes.push((crc >>> 24) & 255, (crc >>> 16) & 255, (crc >>> 8) & 255, crc & 255);
  return Buffer.from(bytes).toString('base64url');
}

module.exports = { outfitCode };
