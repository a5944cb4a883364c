'use strict';
// Log lines go to stderr (stdout carries only the "listening on PORT" line). Callers pass
// usernames and paths, never passwords or login keys.

function log(...parts) {
  const text = parts.map((p) => (typeof p === 'string' ? p : JSON.stringify(p))).join(' ');
  process.stderr.write(`${new Date().toISOString()} ${text.replace(/[\r\n]+/g, ' ').slice(0, 500)}\n`);
}

module.exports = { log };
