// SPDX-License-Identifier: GPL-3.0-or-later
// The core as the web page runs it (the WebAssembly build, gauntry-core.js and .wasm) against
// gauntry-cli on the same fixtures: the same export documents, the same images and patches
// byte for byte, the same draws and the same messages, word for word.
//
//   GAUNTRY_WEB_CORE=build-web/core GAUNTRY_CLI=build/bin/gauntry-cli \
//   GAUNTRY_WRITE_FIXTURE=build/bin/write-fixture-rom node --test tests/web/node/
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const coreDir = path.resolve(process.env.GAUNTRY_WEB_CORE || 'build-web/core');
const cli = path.resolve(process.env.GAUNTRY_CLI || 'build/bin/gauntry-cli');
const writeFixture = path.resolve(process.env.GAUNTRY_WRITE_FIXTURE || 'build/bin/write-fixture-rom');

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'gauntry-web-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

// The module as the page loads it, given its bytes: Node's fetch takes no file path.
const core = require(path.join(coreDir, 'gauntry-core.js'))({
  wasmBinary: fs.readFileSync(path.join(coreDir, 'gauntry-core.wasm')),
});

const games = ['red', 'blue', 'yellow'];
const roms = {};
for (const game of games) {
  const file = path.join(work, `${game}.gb`);
  const made = spawnSync(writeFixture, [game, file]);
  assert.equal(made.status, 0, String(made.stderr));
  roms[game] = new Uint8Array(fs.readFileSync(file));
}

// gauntry-cli in the work folder, so that its messages name files as the page names them.
function runCli(args, input) {
  const run = spawnSync(cli, args, { cwd: work, input });
  return { status: run.status, stdout: String(run.stdout), stderr: String(run.stderr) };
}

function cliApply(game, document, force) {
  for (const out of ['out.gb', 'out.ips', 'out.bps']) fs.rmSync(path.join(work, out), { force: true });
  fs.writeFileSync(path.join(work, 'edits.json'), document);
  const run = runCli(['apply', `${game}.gb`, 'edits.json', '-o', 'out.gb', '--ips', 'out.ips',
    '--bps', 'out.bps', ...(force ? ['--force'] : [])]);
  const read = (name) => new Uint8Array(fs.readFileSync(path.join(work, name)));
  return run.status === 0
    ? { ...run, image: read('out.gb'), ips: read('out.ips'), bps: read('out.bps') }
    : run;
}

// gauntry-cli's message without its name, as the page shows it.
function cliMessage(stderr) {
  return stderr.trim().split('\n').map((line) => line.replace(/^gauntry-cli: /, '')).join('\n');
}

// Every value of the game's export document set to another, as a user editing all of it.
function everyValue(loaded) {
  const document = JSON.parse(loaded.document);
  const species = (k) => ['Mew', 'Pidgey', 'Dratini', 'Abra', 'Magikarp', 'Eevee', 'Onix'][k % 7];
  let k = 0;
  const member = (m) => ({ species: species(k++), level: 5 + (k * 7) % 90 });
  if (document.starters) {
    document.starters = [species(0), species(1), species(2)];
    document.firstRivalBattle = document.firstRivalBattle.map(member);
    document.starterLevel = 9;
  } else {
    const opening = document.yellowOpening;
    opening.oakCatches = member(opening.oakCatches);
    opening.following = 'Dratini';
    opening.heroStarter = member(opening.heroStarter);
    opening.rivalStarter = member(opening.rivalStarter);
  }
  for (const battle of document.rivalBattles) battle.party = battle.party.map(member);
  return JSON.stringify(document);
}

function documentsFor(game, loaded) {
  const redBlue = game !== 'yellow';
  const head = { format: 1, game: loaded.game };
  const table = [
    ['every value', everyValue(loaded)],
    ['every value without the lab or the partner', JSON.stringify({
      ...JSON.parse(everyValue(loaded)), ...(redBlue ? { lab: false } : { partner: false }) })],
    ['the rival follows the starters', JSON.stringify(redBlue
      ? { ...head, starters: ['Dratini', 'Abra', 'Pidgey'], rivalFollowsStarters: true }
      : { ...head, yellowOpening: { rivalStarter: { species: 'Abra' } }, rivalFollowsStarters: true })],
  ];
  if (redBlue) {
    table.push(['the lab follows the starters', JSON.stringify({ ...head, starters: ['Mew', null, 'Onix'], lab: true })]);
    table.push(['the lab left alone', JSON.stringify({ ...head, starters: ['Mew', null, 'Onix'], lab: false })]);
  } else {
    // A name that moves its texts, a sprite that stands and is doubled, an electric partner
    // that keeps the Gym guide's words, and Oak catching another than Pikachu.
    for (const following of ['Butterfree', 'Bulbasaur', 'Raichu']) {
      table.push([`the game follows ${following}`, JSON.stringify({ ...head,
        yellowOpening: { following, oakCatches: { species: 'Rattata' } }, partner: true })]);
    }
    table.push(['the partner left alone', JSON.stringify({ ...head,
      yellowOpening: { following: 'Bulbasaur' }, partner: false })]);
  }
  return table;
}

test('the core opens a ROM as gauntry-cli exports it', async () => {
  const module = await core;
  for (const game of games) {
    const loaded = module.openRom(roms[game], `${game}.gb`);
    assert.ok(loaded.ok, loaded.error);
    const exported = runCli(['export', `${game}.gb`]);
    assert.equal(exported.status, 0, exported.stderr);
    assert.equal(loaded.document, exported.stdout, game);
    assert.deepEqual(loaded.warnings, []);
  }
  const notAGame = module.openRom(new Uint8Array(0x8000), 'notes.gb');
  fs.writeFileSync(path.join(work, 'notes.gb'), new Uint8Array(0x8000));
  assert.equal(notAGame.error, cliMessage(runCli(['export', 'notes.gb']).stderr));
});

test('apply writes the image and both patches that gauntry-cli writes', async () => {
  const module = await core;
  for (const game of games) {
    const loaded = module.openRom(roms[game], `${game}.gb`);
    for (const [name, document] of documentsFor(game, loaded)) {
      const label = `${game}: ${name}`;
      const expected = cliApply(game, document, false);
      assert.equal(expected.status, 0, `${label}: ${expected.stderr}`);
      const applied = module.apply(roms[game], `${game}.gb`, document, 'edits.json', false);
      assert.ok(applied.ok, `${label}: ${applied.error}`);
      assert.ok(applied.changed > 0, label);
      assert.deepEqual(applied.image, expected.image, label);
      assert.deepEqual(applied.ips, expected.ips, label);
      assert.deepEqual(applied.bps, expected.bps, label);

      // The page's own path: the document imported, then saved.
      const editor = new module.Editor();
      assert.ok(editor.open(roms[game], `${game}.gb`).ok);
      const imported = editor.importEdits(document, 'edits.json');
      assert.ok(imported.ok, `${label}: ${imported.error}`);
      const saved = editor.save();
      assert.ok(saved.ok, `${label}: ${saved.error}`);
      assert.deepEqual(saved.bytes, expected.image, `${label}, saved by the page`);
      editor.delete();
    }
  }
});

test('randomize with a seed draws what gauntry-cli draws, and apply writes it alike', async () => {
  const module = await core;
  for (const game of games) {
    for (const [seed, rule, percent] of [['1', 'three-stage', '0'], ['987654321', 'basic', '25'],
      ['18446744073709551615', 'any', '-50']]) {
      const label = `${game}, seed ${seed}`;
      const drawn = module.randomize(roms[game], `${game}.gb`, seed, rule, percent);
      assert.ok(drawn.ok, `${label}: ${drawn.error}`);
      const expected = runCli(['randomize', `${game}.gb`, '--seed', seed, '--starters', rule,
        '--rival-levels', percent]);
      assert.equal(expected.status, 0, expected.stderr);
      assert.equal(drawn.document, expected.stdout, label);
      assert.equal(drawn.draw, expected.stderr.trim(), label);
      const applied = module.apply(roms[game], `${game}.gb`, drawn.document, 'edits.json', false);
      assert.deepEqual(applied.image, cliApply(game, drawn.document, false).image, label);
    }
  }
});

test('apply refuses what gauntry-cli refuses, with its words', async () => {
  const module = await core;
  const refused = [
    ['red', '{"format": 1, "starters": ["Mew", "Mew", null]}', false],
    ['red', '{"format": 2}', false],
    ['blue', '{"yellowOpening": {}}', false],
    ['yellow', '{"rivalBattles": [{"location": "Route 22 (1)", "case": 1, "party": []}]}', false],
    ['yellow', '{"starters": [null, null, "Mew"]', false],
  ];
  for (const [game, document, force] of refused) {
    const expected = cliApply(game, document, force);
    assert.notEqual(expected.status, 0, document);
    const applied = module.apply(roms[game], `${game}.gb`, document, 'edits.json', force);
    assert.equal(applied.ok, false, document);
    assert.equal(applied.error, cliMessage(expected.stderr), document);
  }
  // Forced, the equal starters are written, and the warning is gauntry-cli's.
  const equal = '{"format": 1, "starters": ["Mew", "Mew", null]}';
  const expected = cliApply('red', equal, true);
  const applied = module.apply(roms.red, 'red.gb', equal, 'edits.json', true);
  assert.deepEqual(applied.image, expected.image);
  assert.equal(`Warning: ${applied.warnings[0]}`, cliMessage(expected.stderr).split('\n')[0]);
});

test('a file too large for a ROM is refused from its size, as gauntry-cli refuses it', async () => {
  const module = await core;
  const size = 8 * 1024 * 1024 + 1;
  fs.writeFileSync(path.join(work, 'big.gb'), new Uint8Array(size));
  const expected = cliMessage(runCli(['export', 'big.gb']).stderr);
  assert.equal(module.romSizeRefusal('big.gb', size), expected);
  assert.equal(module.romSizeRefusal('big.gb', size - 1), '');
  assert.equal(module.readFailure('red.gb', 'the file could not be read'),
    'Cannot open "red.gb": the file could not be read');
});
