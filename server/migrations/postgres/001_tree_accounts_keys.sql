-- The data tree, accounts and login keys. Paths compare byte by byte (COLLATE "C"): subtree
-- queries are the range [path || '/', path || '0').
CREATE SEQUENCE nodes_seq;
CREATE TABLE nodes (
  path TEXT COLLATE "C" PRIMARY KEY,
  leaf TEXT,
  seq BIGINT NOT NULL DEFAULT nextval('nodes_seq')
);
CREATE TABLE accounts (
  username TEXT PRIMARY KEY,
  email TEXT,
  name TEXT NOT NULL,
  password TEXT,            -- "scrypt$N$r$p$salt$hash", NULL for Google accounts
  created BIGINT NOT NULL
);
CREATE UNIQUE INDEX accounts_email ON accounts(email) WHERE email IS NOT NULL;
CREATE TABLE login_keys (
  key_hash TEXT PRIMARY KEY, -- SHA-256 of the key; the key itself is never stored
  username TEXT NOT NULL REFERENCES accounts(username),
  created BIGINT NOT NULL
);
