'use strict';
// Patterns for what players name, shared by the store-api modules.
const { USERNAME, UNSHOWABLE } = require('../accounts');
const { keyFor } = require('../ratelimit');

module.exports = { USERNAME, UNSHOWABLE, keyFor };
