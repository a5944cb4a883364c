'use strict';
// Log lines go to stderr (stdout carries only the "listening on PORT" line). Callers pass
// usernames and paths, never passwords or login keys.
//
// Paths, event names and names come from clients, so every control character is escaped:
// a raw ESC could drive the terminal showing the log, a newline could forge a line, and
// line separators, direction overrides and unpaired surrogates could disguise one.

const MAX_LINE = 500;

const SHORT = { '\n': '\\n', '\r': '\\r', '\t': '\\t' };
// C0 controls, DEL, C1 controls; line and paragraph separators; direction embeddings,
// overrides and isolates; unpaired surrogates.
const UNSAFE = /[\u0000-\u001f\u007f-\u009f\u2028\u2029\u202a-\u202e\u2066-\u2069]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;

function escapeControls(text) {
  return text.replace(UNSAFE, (c) => {
    if (SHORT[c]) return SHORT[c];
    const code = c.charCodeAt(0);
    return code < 0x100 ? `\\x${code.toString(16).padStart(2, '0')}` : `\\u${code.toString(16).padStart(4, '0')}`;
  });
}

function log(...parts) {
  const text = parts.map((p) => (typeof p === 'string' ? p : JSON.stringify(p))).join(' ');
  process.stderr.write(`${new Date().toISOString()} ${escapeControls(text.slice(0, MAX_LINE))}\n`);
}

module.exports = { log, escapeControls };
