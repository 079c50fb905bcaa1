// ESLint for the scripts that Pelterra runs in web pages (autofill/scripts) and the benchmark's
// in-page script: each is a script of the browser, evaluated in the program's private world.
const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  {ignores: ['build/**', 'node_modules/**', 'eslint.config.js']},
  js.configs.recommended,
  {
    files: ['autofill/scripts/*.js', 'browser/pages/*.js', 'bench/*.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'script',
      globals: {...globals.browser},
    },
    rules: {
      'no-unused-vars': ['error', {caughtErrors: 'none'}],
      'eqeqeq': ['error', 'always'],
      'no-var': 'error',
      'prefer-const': 'error',
    },
  },
  {
    // The benchmark's script is the body of a function that the browser calls with the argument
    // `values`.
    files: ['bench/single_pass.js'],
    languageOptions: {
      parserOptions: {ecmaFeatures: {globalReturn: true}},
      globals: {values: 'readonly'},
    },
  },
];
