-- Published outfits ("combines"), their likes and their thumbnails. `seq` orders outfits by
-- publication (the gallery pages by it, newest first); likes go with their outfit.
CREATE TABLE combines (
  seq BIGSERIAL PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  username TEXT NOT NULL,
  data TEXT NOT NULL,
  created BIGINT NOT NULL,
  thumb TEXT
);
CREATE INDEX combines_by_user ON combines (username, seq);
CREATE TABLE combine_likes (
  combine_seq BIGINT NOT NULL REFERENCES combines (seq) ON DELETE CASCADE,
  username TEXT NOT NULL,
  time BIGINT NOT NULL,
  PRIMARY KEY (combine_seq, username)
);
CREATE TABLE thumbnails (
  hash TEXT PRIMARY KEY,
  png BYTEA NOT NULL,
  created BIGINT NOT NULL
);
