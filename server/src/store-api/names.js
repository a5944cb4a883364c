'use strict';
// Patterns for what players name, shared by the store-api modules.
const { USERNAME } = require('../accounts');
const { keyFor } = require('../ratelimit');

module.exports = { USERNAME, keyFor };
