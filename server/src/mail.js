'use strict';
// Outgoing mail. The server has no mail transport of its own: in development and test mode
// (--dev, --test-mode) or with --mail-dir it writes each mail it would send as one file in a
// folder ("outbox"), which the tests and a developer read (format in server/README.md).
// Without a folder, sending fails with MailUnavailable and the request says so.

const fs = require('node:fs');
const path = require('node:path');

class MailUnavailable extends Error {}

class FolderMail {
  get available() {
    return true;
  }

  constructor(dir) {
    this.dir = dir;
    this.count = 0;
  }

  // headers: [name, value] pairs after To/Subject/Date. Resolves to the file's path once it is
  // complete: it is written under a temporary name and renamed, so a reader never sees half.
  async send({ to, subject, headers = [], text }) {
    for (const v of [to, subject, ...headers.flat()]) {
      if (/[\r\n]/.test(String(v))) throw new Error('mail header with a line break');
    }
    const lines = [`To: ${to}`, `Subject: ${subject}`, `Date: ${new Date().toUTCString()}`,
      ...headers.map(([k, v]) => `${k}: ${v}`), 'Content-Type: text/plain; charset=utf-8', '', text];
    this.count = (this.count + 1) % 1_000_000;
    const name = `${String(Date.now()).padStart(13, '0')}-${String(this.count).padStart(6, '0')}-${process.pid}.eml`;
    const file = path.join(this.dir, name);
    const tmp = path.join(this.dir, `.${name}.tmp`);
    await fs.promises.mkdir(this.dir, { recursive: true });
    await fs.promises.writeFile(tmp, lines.join('\n') + '\n', { mode: 0o600 });
    await fs.promises.rename(tmp, file);
    return file;
  }
}

class NoMail {
  get available() {
    return false;
  }

  async send() {
    throw new MailUnavailable('no mail transport configured (see --mail-dir)');
  }
}

module.exports = { FolderMail, NoMail, MailUnavailable };
