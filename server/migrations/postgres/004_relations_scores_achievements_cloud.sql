-- Friendships, requests and blocks, one row per ordered pair of users:
--   'request'  a asked b to be friends and b has not answered
--   'declined' b set a's request aside (it stays listed, and b may still accept it)
--   'friend'   a and b are friends (always both rows)
--   'block'    a blocks b: b's messages and requests to a are refused
-- The players' listeners see the same facts mirrored under /users/{u}/relations/, written in the
-- same transaction.
CREATE TABLE relations (
  a TEXT NOT NULL REFERENCES accounts(username),
  b TEXT NOT NULL REFERENCES accounts(username),
  state TEXT NOT NULL CHECK (state IN ('request', 'declined', 'friend', 'block')),
  since BIGINT NOT NULL,      -- epoch ms
  PRIMARY KEY (a, b)
);
CREATE INDEX relations_b ON relations(b);
-- One score per player, board and game: the latest sent.
CREATE TABLE scores (
  game TEXT NOT NULL,
  board TEXT NOT NULL,
  username TEXT NOT NULL REFERENCES accounts(username),
  score DOUBLE PRECISION NOT NULL,
  time BIGINT NOT NULL,       -- epoch s
  PRIMARY KEY (game, board, username)
);
CREATE INDEX scores_rank ON scores(game, board, score DESC, time);
-- Achievements a player has opened; opening one again changes nothing.
CREATE TABLE achievement_opens (
  game TEXT NOT NULL,
  username TEXT NOT NULL REFERENCES accounts(username),
  achievement TEXT NOT NULL,
  opened BIGINT NOT NULL,     -- epoch s
  PRIMARY KEY (game, username, achievement)
);
-- Cloud files: a player's saved game and its date, per game.
CREATE TABLE cloud_files (
  username TEXT NOT NULL REFERENCES accounts(username),
  game TEXT NOT NULL,
  name TEXT NOT NULL,
  data BYTEA NOT NULL,
  updated BIGINT NOT NULL,    -- epoch ms
  PRIMARY KEY (username, game, name)
);
