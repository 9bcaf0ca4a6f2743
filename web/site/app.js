// SPDX-License-Identifier: GPL-3.0-or-later
// The page over the core: it shows the core's view and sends the edited document back. Which
// values, battles, cases, slots, limits and messages exist all come from the core's view.

import { ask, askSaveEdits, askYesNo, element, inform, reportError, warn } from './dialogs.js';
import { wireMenus } from './menus.js';

const LabFollowsKey = 'gauntry.labFollowsStarters';
const PartnerFollowsKey = 'gauntry.gameFollowsPartner';
const BaseTitle = document.title;

const $ = (id) => document.getElementById(id);
// A command may show in two places, the bar and its menu: each place is one of its controls.
const controlsOf = (command) => [...document.querySelectorAll(`[data-command="${command}"]`)];
const ui = {
  menuBar: document.querySelector('.menu-bar'),
  labFollows: controlsOf('lab-follows')[0],
  partnerFollows: controlsOf('partner-follows')[0],
  noRom: $('no-rom'),
  tabs: $('tabs'),
  tabStarters: $('tab-starters'),
  tabRivals: $('tab-rivals'),
  panelStarters: $('panel-starters'),
  panelRivals: $('panel-rivals'),
  status: $('status'),
  draw: $('draw'),
  game: $('game'),
  fileName: $('file-name'),
  dropHint: $('drop-hint'),
};

let core = null;
let editor = null;
let menus = null;
let view = { open: false, modified: false };
let busy = false;
let statusText = '';
let romSerial = 0;
let built = null; // the controls made for the open ROM's form
const rival = { location: 0, caseIndex: 0 };
// The width at which style.css lays the page out for a phone.
const phone = matchMedia('(max-width: 40rem)');
const nextDraw = { rule: null, percent: null };

// ---- Small helpers ----

const pathKey = (path) => JSON.stringify(path);

function valueAt(document, path) {
  let node = document;
  for (const step of path) {
    if (node === null || node === undefined) return undefined;
    node = node[step];
  }
  return node;
}

function withValue(document, path, value) {
  const copy = structuredClone(document);
  let node = copy;
  for (const step of path.slice(0, -1)) node = node[step];
  node[path[path.length - 1]] = value;
  return copy;
}

function notesText(notes) {
  if (!notes) return '';
  return Array.isArray(notes) ? notes.filter(Boolean).join(' ') : String(notes);
}

function download(data, name, type) {
  // The Blob copies the bytes at once: they may live in the core's memory.
  const url = URL.createObjectURL(new Blob([data], { type }));
  const link = element('a', { href: url, download: name });
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

function dialogOpen() {
  return document.querySelector('dialog[open]') !== null;
}

// One command at a time, and none while a question waits for its answer.
async function run(command) {
  if (busy || !editor) return;
  busy = true;
  try {
    await command();
  } catch (error) {
    await reportError(error && error.message ? error.message : String(error));
  } finally {
    busy = false;
    render();
  }
}

// ---- Pictures ----

const pictures = new Map(); // species name -> ImageData, or null where the ROM has none
const pictureUrls = new Map(); // species name -> blob: address, for the options' pictures
const customSelects = typeof CSS !== 'undefined' && CSS.supports('appearance', 'base-select');
if (customSelects) document.documentElement.classList.add('custom-select');

function pictureOf(name) {
  if (!pictures.has(name)) {
    const picture = editor.picture(name);
    pictures.set(name, picture.ok
      ? new ImageData(new Uint8ClampedArray(picture.rgba), picture.width, picture.height)
      : null);
  }
  return pictures.get(name);
}

function drawPicture(canvas, name) {
  const key = `${romSerial}:${name ?? ''}`;
  if (canvas.dataset.key === key) return;
  canvas.dataset.key = key;
  const image = name ? pictureOf(name) : null;
  const context = canvas.getContext('2d');
  if (!image) {
    context.clearRect(0, 0, canvas.width, canvas.height);
    canvas.setAttribute('aria-label', name ? `${name}: no picture` : 'No species');
    return;
  }
  if (canvas.width !== image.width) canvas.width = image.width;
  if (canvas.height !== image.height) canvas.height = image.height;
  context.putImageData(image, 0, 0);
  canvas.setAttribute('aria-label', name);
}

function forgetPictures() {
  pictures.clear();
  for (const url of pictureUrls.values()) URL.revokeObjectURL(url);
  pictureUrls.clear();
  pictureUrlsMade = null;
}

let pictureUrlsMade = null;
function makePictureUrls() {
  if (pictureUrlsMade) return pictureUrlsMade;
  const serial = romSerial;
  pictureUrlsMade = (async () => {
    for (const name of view.form.species) {
      const image = pictureOf(name);
      if (!image || serial !== romSerial) continue;
      const canvas = new OffscreenCanvas(image.width, image.height);
      canvas.getContext('2d').putImageData(image, 0, 0);
      const blob = await canvas.convertToBlob({ type: 'image/png' });
      if (serial !== romSerial) return;
      pictureUrls.set(name, URL.createObjectURL(blob));
    }
  })();
  return pictureUrlsMade;
}

// Where the browser draws a select's options itself, each shows its species' picture too. Done
// when a list is first used, so that opening a ROM does not wait for them.
async function decorateOptions(select) {
  if (!customSelects || select.dataset.pictures === String(romSerial)) return;
  select.dataset.pictures = String(romSerial);
  await makePictureUrls();
  for (const option of select.options) {
    option.querySelector('img')?.remove();
    const url = pictureUrls.get(option.value);
    if (url) option.prepend(element('img', { src: url, alt: '', width: 28, height: 28 }));
  }
}

// ---- Building the controls the form names ----

let controlSerial = 0;

// The species as options, made once per form and copied into each list.
function speciesOptions() {
  if (built.options) return built.options;
  const options = document.createDocumentFragment();
  // No selection, as the window's lists show a slot or value of no species: never picked.
  const none = element('option', { value: '', text: '' });
  none.disabled = true;
  none.hidden = true;
  options.append(none);
  for (const species of built.species) options.append(new Option(species, species));
  built.options = options;
  return options;
}

function speciesField(name, description) {
  const id = `control-${++controlSerial}`;
  const select = element('select', { id, class: 'species' });
  select.setAttribute('aria-label', name);
  if (description) select.title = description;
  select.append(speciesOptions().cloneNode(true));
  select.addEventListener('focus', () => decorateOptions(select));
  select.addEventListener('pointerdown', () => decorateOptions(select));
  const canvas = element('canvas', { class: 'picture', width: 56, height: 56, role: 'img' });
  const label = element('label', { for: id, text: name });
  const field = element('div', { class: 'field species-field' }, [
    label, element('div', { class: 'species-row' }, [select, canvas]),
  ]);
  return { field, input: select, canvas, label };
}

function levelField(name, description, min, max) {
  const id = `control-${++controlSerial}`;
  const input = element('input', { id, type: 'number', class: 'level', min, max, step: 1 });
  input.inputMode = 'numeric';
  input.setAttribute('aria-label', name);
  if (description) input.title = description;
  const label = element('label', { for: id, text: name });
  return { field: element('div', { class: 'field level-field' }, [label, input]), input, label };
}

function formSignature(form) {
  const rivalTab = form.rivalTab;
  return JSON.stringify({
    species: form.species,
    starterTab: form.starterTab.map((group) => group.controls.map(
      (c) => [c.name, c.kind, c.path, c.min, c.max])),
    locations: rivalTab.locations,
    members: rivalTab.members,
    levels: [rivalTab.levelMin, rivalTab.levelMax],
  });
}

function buildStarterTab(form) {
  const panel = ui.panelStarters;
  panel.replaceChildren();
  built.starterControls = [];
  built.followingNote = element('p', { class: 'note', id: 'following-note' });
  built.followingNote.hidden = true;
  // What the partner walks as in the game, under the Following Pokémon, as the window says it.
  built.followerLook = element('p', { class: 'note', id: 'follower-look' });
  built.followerLook.hidden = true;
  let noteGroup = null;
  for (const group of form.starterTab) {
    const box = group.title
      ? element('fieldset', { class: 'group' }, [element('legend', { text: group.title })])
      : element('div', { class: 'group', role: 'group' });
    const cells = element('div', { class: 'cells' });
    box.append(cells);
    let cell = null;
    for (const control of group.controls) {
      const made = control.kind === 'species'
        ? speciesField(control.name, control.description)
        : levelField(control.name, control.description, control.min, control.max);
      // A level right after a species is that species' level: they share a cell.
      if (!cell || control.kind === 'species' || cell.dataset.level) cell = element('div', { class: 'cell' });
      if (control.kind === 'level') cell.dataset.level = 'yes';
      cell.append(made.field);
      cells.append(cell);
      const entry = { ...made, control, path: control.path };
      built.starterControls.push(entry);
      watchControl(entry);
      if (control.name === 'Following Pokémon') noteGroup = box;
    }
    panel.append(box);
  }
  (noteGroup || panel).append(built.followerLook, built.followingNote);
}

function buildRivalTab(form) {
  const tab = form.rivalTab;
  const panel = ui.panelRivals;
  panel.replaceChildren();

  const cases = element('fieldset', { class: 'group cases' });
  const caseLegend = element('legend');
  cases.append(caseLegend);
  const caseRow = element('div', { class: 'case-row' });
  built.caseLegend = caseLegend;
  built.caseGroup = cases;
  built.caseButtons = tab.caseLabels.map((_, k) => {
    const id = `case-${k + 1}`;
    const radio = element('input', { type: 'radio', name: 'case', id, value: String(k) });
    const text = element('span');
    const label = element('label', { for: id, class: 'radio' }, [radio, text]);
    radio.addEventListener('change', () => {
      if (!radio.checked) return;
      rival.caseIndex = k;
      showBattleOffset();
      render();
    });
    caseRow.append(label);
    return { radio, text, label };
  });
  cases.append(caseRow);

  const locationId = 'battle-location';
  const location = element('select', { id: locationId, class: 'locations' });
  location.setAttribute('aria-label', tab.locationName);
  // A list on a desktop, as the window's; a drop-down on a phone, so that the team below it
  // starts on the first screen.
  const listed = () => { location.size = phone.matches ? 1 : Math.min(tab.locations.length, 10); };
  listed();
  phone.addEventListener('change', listed);
  built.stopListing = () => phone.removeEventListener('change', listed);
  tab.locations.forEach((place, index) => location.append(
    element('option', { value: String(index), text: place.name })));
  location.addEventListener('change', () => {
    rival.location = location.selectedIndex < 0 ? 0 : location.selectedIndex;
    showBattleOffset();
    render();
  });
  built.location = location;
  const locationBox = element('div', { class: 'group location-group' }, [
    element('label', { for: locationId, class: 'group-title', text: tab.locationName }), location,
  ]);

  // Every species first, then every level: the window's order from the keyboard.
  const team = element('div', { class: 'group team', role: 'group' });
  team.setAttribute('aria-label', tab.teamTitle);
  const species = tab.members.map((names, k) => {
    const made = speciesField(names.species, names.species);
    made.field.classList.add(`member-${k + 1}`, 'member-species');
    team.append(made.field);
    return made;
  });
  const levels = tab.members.map((names, k) => {
    const made = levelField(names.level, names.level, tab.levelMin, tab.levelMax);
    made.field.classList.add(`member-${k + 1}`, 'member-level');
    team.append(made.field);
    return made;
  });
  built.members = tab.members.map((_, k) => {
    const pair = { species: { ...species[k], member: k, part: 'species' },
                   level: { ...levels[k], member: k, part: 'level' } };
    watchControl(pair.species);
    watchControl(pair.level);
    return pair;
  });
  panel.append(cases, element('div', { class: 'battle' }, [locationBox, team]));
}

function ensureBuilt(form) {
  const signature = formSignature(form);
  if (built && built.signature === signature) return;
  if (built && built.stopListing) built.stopListing();
  built = { signature, species: form.species };
  buildStarterTab(form);
  buildRivalTab(form);
}

// ---- Showing the view ----

function currentLocation() {
  const locations = view.form.rivalTab.locations;
  if (rival.location >= locations.length) rival.location = 0;
  return locations[rival.location];
}

function currentBattleIndex() {
  const battles = currentLocation().battles;
  return battles.length > 1 ? battles[Math.min(rival.caseIndex, battles.length - 1)] : battles[0];
}

// Where a member control writes: the battle on show decides it.
function controlPath(entry) {
  if (entry.path) return entry.path;
  return ['rivalBattles', currentBattleIndex(), 'party', entry.member, entry.part];
}

function showSpecies(entry, value) {
  const name = typeof value === 'string' ? value : '';
  if (entry.input.value !== name) entry.input.value = name;
  if (entry.input.value !== name) entry.input.value = ''; // a name not in the list: no selection
  drawPicture(entry.canvas, name || null);
}

function showLevel(entry, value) {
  const text = value === null || value === undefined ? '' : String(value);
  if (entry.input.value !== text) entry.input.value = text;
}

function fillStarterTab() {
  const document = view.document;
  for (const entry of built.starterControls) {
    const value = valueAt(document, entry.path);
    if (entry.control.kind === 'species') showSpecies(entry, value);
    else showLevel(entry, value);
  }
  for (const [shown, text] of [[built.followingNote, view.followingNote],
                               [built.followerLook, view.followerLook]]) {
    shown.hidden = !text;
    shown.textContent = text || '';
  }
}

function fillRivalTab() {
  const tab = view.form.rivalTab;
  const place = currentLocation();
  const hasCases = place.battles.length > 1;
  built.caseLegend.textContent = tab.caseTitle;
  built.caseLegend.hidden = !tab.caseTitle;
  if (tab.caseGroupName) built.caseGroup.setAttribute('aria-label', tab.caseGroupName);
  else built.caseGroup.removeAttribute('aria-label');
  built.caseButtons.forEach((button, k) => {
    button.text.textContent = tab.caseLabels[k];
    button.label.title = tab.caseDescriptions[k] || '';
    button.radio.checked = k === rival.caseIndex;
    button.radio.disabled = !hasCases;
  });
  if (built.location.selectedIndex !== rival.location) built.location.selectedIndex = rival.location;

  const battle = view.document.rivalBattles[currentBattleIndex()];
  const party = battle ? battle.party : [];
  built.members.forEach((pair, k) => {
    const member = party[k];
    // Past the party's end a slot is empty: shown disabled, as the window shows it.
    pair.species.input.disabled = !member;
    pair.level.input.disabled = !member;
    showSpecies(pair.species, member ? member.species : null);
    showLevel(pair.level, member ? member.level : null);
  });
}

function setEnabled(command, on) {
  for (const control of controlsOf(command)) control.disabled = !on;
}

function enabled(command) {
  return controlsOf(command).some((control) => !control.disabled);
}

function render() {
  if (!editor) return;
  view = editor.view();
  const open = view.open;
  for (const command of ['save', 'export-patch', 'export-edits', 'import-edits', 'rival-follows',
                         'randomize']) setEnabled(command, open);
  setEnabled('undo', open && view.canUndo);
  setEnabled('redo', open && view.canRedo);
  for (const [command, can, text] of [['undo', view.canUndo, view.undoText],
                                      ['redo', view.canRedo, view.redoText]]) {
    for (const control of controlsOf(command)) control.title = can ? text || '' : '';
  }
  ui.labFollows.setAttribute('aria-checked', String(editor.labFollows()));
  ui.partnerFollows.setAttribute('aria-checked', String(editor.partnerFollows()));
  // Only Yellow has a partner for the game to follow.
  setEnabled('partner-follows', open && view.family === 'yellow');
  document.title = BaseTitle + (open && view.modified ? '*' : '');
  ui.game.textContent = open ? view.game : 'No ROM Loaded';
  ui.fileName.textContent = open ? view.name + (view.modified ? '*' : '') : '';
  ui.fileName.setAttribute('aria-label', open ? `File ${view.name}${view.modified ? ', edited' : ''}` : '');
  ui.draw.textContent = open ? view.draw || '' : '';
  ui.draw.hidden = !ui.draw.textContent;
  ui.status.textContent = statusText;
  ui.noRom.hidden = open;
  ui.tabs.hidden = !open;
  if (!open) return;
  ensureBuilt(view.form);
  fillStarterTab();
  fillRivalTab();
}

function showBattleOffset() {
  const battle = view.document.rivalBattles[currentBattleIndex()];
  if (!battle) return;
  const offset = typeof battle.offset === 'number'
    ? battle.offset.toString(16).toUpperCase() : String(battle.offset).replace(/^0x/i, '');
  statusText = `Battle Data Offset: $${offset}`;
}

// ---- Changing a value ----

function watchControl(entry) {
  entry.input.addEventListener('change', () => {
    if (busy) return;
    const error = commitControl(entry);
    if (error) run(() => warn(error));
  });
}

// The user's one change, made in the view's document and sent back: one step. Gives the
// core's refusal, if any, for the caller to show.
function commitControl(entry) {
  if (!view.open || entry.input.disabled) return '';
  const path = controlPath(entry);
  const before = valueAt(view.document, path);
  let after;
  if (entry.input.tagName === 'SELECT') {
    after = entry.input.value || null;
  } else {
    const text = entry.input.value.trim();
    // An empty or unreadable field is no value: it shows the value again.
    if (text === '' || !/^-?\d+$/.test(text)) {
      render();
      return '';
    }
    after = Number(text);
  }
  if (after === before) {
    render();
    return '';
  }
  const result = editor.change(JSON.stringify(withValue(view.document, path, after)));
  if (result.ok) statusText = notesText(result.notes);
  render();
  return result.ok ? '' : result.error;
}

// A level typed but not yet left is the user's too, before a command reads the document.
function pendingLevel() {
  const active = document.activeElement;
  if (!built || !active || active.tagName !== 'INPUT' || active.type !== 'number') return null;
  const all = [...built.starterControls, ...built.members.map((pair) => pair.level)];
  return all.find((candidate) => candidate.input === active) || null;
}

async function commitPending() {
  const entry = pendingLevel();
  const error = entry ? commitControl(entry) : '';
  if (error) await warn(error);
}

// After Undo or Redo, the step's place comes into view, as the window shows it.
function revealChange(before, after) {
  if (!before || !after || !built) return;
  for (const entry of built.starterControls) {
    if (pathKey(valueAt(before, entry.path)) !== pathKey(valueAt(after, entry.path))) {
      selectTab('starters');
      return;
    }
  }
  const locations = view.form.rivalTab.locations;
  for (let index = 0; index < after.rivalBattles.length; ++index) {
    if (pathKey(before.rivalBattles[index]) === pathKey(after.rivalBattles[index])) continue;
    locations.forEach((place, location) => {
      const at = place.battles.indexOf(index);
      if (at < 0) return;
      rival.location = location;
      if (place.battles.length > 1) rival.caseIndex = at;
    });
    selectTab('rivals');
    return;
  }
}

// ---- Tabs ----

function currentTabName() {
  return ui.tabRivals.getAttribute('aria-selected') === 'true' ? 'rivals' : 'starters';
}

function selectTab(name, focus = false) {
  const tabs = [[ui.tabStarters, ui.panelStarters, 'starters'], [ui.tabRivals, ui.panelRivals, 'rivals']];
  for (const [tab, panel, own] of tabs) {
    const on = own === name;
    tab.setAttribute('aria-selected', String(on));
    tab.tabIndex = on ? 0 : -1;
    panel.hidden = !on;
    if (on && focus) tab.focus();
  }
}

function wireTabs() {
  ui.tabStarters.addEventListener('click', () => selectTab('starters'));
  ui.tabRivals.addEventListener('click', () => {
    selectTab('rivals');
    showBattleOffset();
    render();
  });
  const order = ['starters', 'rivals'];
  for (const tab of [ui.tabStarters, ui.tabRivals]) {
    tab.addEventListener('keydown', (event) => {
      const at = tab === ui.tabStarters ? 0 : 1;
      let next = null;
      if (event.key === 'ArrowRight') next = (at + 1) % order.length;
      else if (event.key === 'ArrowLeft') next = (at + order.length - 1) % order.length;
      else if (event.key === 'Home') next = 0;
      else if (event.key === 'End') next = order.length - 1;
      if (next === null) return;
      event.preventDefault();
      selectTab(order[next], true);
    });
  }
}

// ---- The commands ----

async function openFile(file) {
  performance.mark('gauntry-rom-chosen');
  // Refused from its size before a byte is read.
  const refusal = core.romSizeRefusal(file.name, file.size);
  if (refusal) {
    await reportError(refusal);
    return;
  }
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    await reportError(core.readFailure(file.name, error && error.message ? error.message : String(error)));
    return;
  }
  if (view.open && view.modified) {
    const answer = await askSaveEdits(`Save the edits to "${view.name}" before opening another ROM?`);
    if (answer === 'cancel' || (answer === 'save' && !(await saveRom()))) return;
  }
  const result = editor.open(bytes, file.name);
  if (!result.ok) {
    await warn(result.error);
    return;
  }
  ++romSerial;
  forgetPictures();
  rival.location = 0;
  rival.caseIndex = 0;
  statusText = '';
  selectTab('starters');
  render();
  performance.mark('gauntry-rom-shown');
  // The values first, then why to doubt them.
  if (result.warning) await warn(result.warning);
}

async function saveRom() {
  if (!view.open) return false;
  await commitPending();
  for (const question of editor.saveQuestions()) {
    if (!(await askYesNo(question))) return false;
  }
  performance.mark('gauntry-save-started');
  const result = editor.save();
  if (!result.ok) {
    await reportError(result.error);
    return false;
  }
  download(result.bytes, result.name, 'application/octet-stream');
  render();
  performance.mark('gauntry-save-done');
  await inform(result.message);
  return true;
}

async function exportPatch() {
  if (!view.open) return;
  await commitPending();
  const bps = element('input', { type: 'radio', name: 'patch-format', value: 'bps', id: 'format-bps' });
  const ips = element('input', { type: 'radio', name: 'patch-format', value: 'ips', id: 'format-ips' });
  bps.checked = true;
  bps.dataset.autofocus = 'yes';
  const body = element('fieldset', { class: 'group' }, [
    element('legend', { text: 'Format' }),
    element('label', { class: 'radio', for: 'format-bps' }, [bps, 'BPS patch (*.bps)']),
    element('label', { class: 'radio', for: 'format-ips' }, [ips, 'IPS patch (*.ips)']),
  ]);
  const format = await ask({
    title: 'Export Patch', body, kind: 'form',
    buttons: [{ label: 'Save', value: 'save' }, { label: 'Cancel', value: 'cancel' }],
    defaultValue: 'save', cancelValue: 'cancel',
    collect: (value) => (value === 'save' ? (ips.checked ? 'ips' : 'bps') : null),
  });
  if (!format) return;
  const result = editor.exportPatch(format);
  if (!result.ok) {
    if (result.information) await inform(result.error);
    else await reportError(result.error);
    return;
  }
  download(result.bytes, result.name, 'application/octet-stream');
  await inform(result.message);
}

async function exportEdits() {
  if (!view.open) return;
  await commitPending();
  const result = editor.exportEdits();
  if (!result.ok) {
    await reportError(result.error);
    return;
  }
  download(result.text, result.name, 'application/json');
}

async function importEdits(file) {
  if (!view.open) return;
  let text;
  try {
    text = await file.text();
  } catch (error) {
    await reportError(core.readFailure(file.name, error && error.message ? error.message : String(error)));
    return;
  }
  const before = view.document;
  const result = editor.importEdits(text, file.name);
  if (!result.ok) {
    await warn(result.error);
    return;
  }
  statusText = notesText(result.notes);
  render();
  revealChange(before, view.document);
}

async function undoOrRedo(redo) {
  if (!view.open) return;
  await commitPending();
  const before = view.document;
  const result = redo ? editor.redo() : editor.undo();
  if (!result.ok) return;
  render();
  revealChange(before, view.document);
}

async function rivalFollows() {
  if (!view.open) return;
  await commitPending();
  const result = editor.followStarters();
  if (!result.ok) {
    await warn(result.error);
    return;
  }
  statusText = notesText(result.notes);
}

async function randomize() {
  if (!view.open) return;
  await commitPending();
  // The form's own module: the first screen does not need it.
  const { askDraw } = await import('./randomize.js');
  const chosen = await askDraw(view.form.randomize, () => editor.newSeed(), nextDraw);
  if (!chosen) return;
  nextDraw.rule = chosen.rule;
  nextDraw.percent = chosen.percent;
  const result = editor.randomize(chosen.seed, chosen.rule, chosen.percent);
  if (!result.ok) {
    await warn(result.error);
    return;
  }
  statusText = '';
}

// Sets a follow setting and keeps it in the browser, as the window keeps its menu's.
function setFollows(key, set, on) {
  set(on);
  try {
    localStorage.setItem(key, String(on));
  } catch {
    // Storage may be off in this browser: the choice then lasts as long as the page.
  }
  render();
}

function storedFollows(key) {
  try {
    const stored = localStorage.getItem(key);
    if (stored !== null) return stored === 'true';
  } catch {
    // No storage: the window's default.
  }
  return true;
}

// ---- Keyboard, drops, leaving ----

// Opens the Help, or About, from their module: neither is needed before the first screen.
async function showHelpPart(part) {
  const help = await import('./help.js');
  if (part === 'about') await help.showAbout(core.about());
  else await help.showHelp(view.open && !ui.tabs.hidden ? currentTabName() : null);
}

function wireCommands() {
  for (const input of controlsOf('open')) {
    input.addEventListener('change', () => {
      const file = input.files[0];
      input.value = ''; // the same file chosen again is a new choice
      menus.close();
      if (file) run(() => openFile(file));
    });
  }
  for (const input of controlsOf('import-edits')) {
    input.addEventListener('change', () => {
      const file = input.files[0];
      input.value = '';
      menus.close();
      if (file) run(() => importEdits(file));
    });
  }
  const actions = {
    save: () => run(saveRom),
    'export-patch': () => run(exportPatch),
    'export-edits': () => run(exportEdits),
    undo: () => run(() => undoOrRedo(false)),
    redo: () => run(() => undoOrRedo(true)),
    'rival-follows': () => run(rivalFollows),
    'lab-follows': () => setFollows(LabFollowsKey, (on) => editor.setLabFollows(on),
      !editor.labFollows()),
    'partner-follows': () => setFollows(PartnerFollowsKey, (on) => editor.setPartnerFollows(on),
      !editor.partnerFollows()),
    randomize: () => run(randomize),
    help: () => run(() => showHelpPart('help')),
    about: () => run(() => showHelpPart('about')),
  };
  for (const [command, action] of Object.entries(actions)) {
    for (const control of controlsOf(command)) control.addEventListener('click', action);
  }

  window.addEventListener('keydown', (event) => {
    if (event.key === 'F1' && !event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey) {
      // The page's manual, not the browser's, even while a dialog waits.
      event.preventDefault();
      if (dialogOpen() || busy) return;
      menus.close();
      actions.help();
      return;
    }
    if (dialogOpen() || busy) return;
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    const key = event.key.toLowerCase();
    const shift = event.shiftKey;
    let command = null;
    if (key === 'o' && !shift) command = 'open';
    else if (key === 's' && !shift) command = 'save';
    else if (key === 'e' && !shift) command = 'export-patch';
    else if (key === 'z') command = shift ? 'redo' : 'undo';
    else if (key === 'y' && !shift) command = 'redo';
    // Reloading stays the browser's while there is no ROM to change.
    else if (key === 'r' && !shift && enabled('rival-follows')) command = 'rival-follows';
    if (!command) return;
    // The page's commands, not the browser's nor a field's own undo, as in the window.
    event.preventDefault();
    menus.close();
    if (command === 'open') {
      if (enabled('open')) $('open-rom').click();
    } else if (enabled(command) || command === 'undo' || command === 'redo') {
      // Undo and Redo first take in a level typed and not yet left, which may make a step.
      actions[command]();
    }
  });

  const carriesFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
  window.addEventListener('dragover', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = editor && !busy ? 'copy' : 'none';
    ui.dropHint.hidden = false;
  });
  window.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) ui.dropHint.hidden = true;
  });
  window.addEventListener('drop', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    ui.dropHint.hidden = true;
    if (!editor || busy || dialogOpen()) return;
    const files = event.dataTransfer.files;
    if (files.length !== 1) {
      run(() => warn('Please drop one ROM at a time.'));
      return;
    }
    const file = files[0];
    run(() => openFile(file));
  });

  window.addEventListener('beforeunload', (event) => {
    const entry = pendingLevel();
    if (entry) commitControl(entry);
    if (view.open && view.modified) {
      event.preventDefault();
      event.returnValue = '';
    }
  });
}

// ---- Offline: the service worker ----

// A new version waits until the next load: it takes over only while no ROM is open, so that
// no edit is lost to the reload it needs.
function watchForNewVersion() {
  if (!('serviceWorker' in navigator)) return;
  let asked = false;
  let reloading = false;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (!asked || reloading || view.open) return;
    reloading = true;
    location.reload();
  });
  // Only over an older version: the first one to install has no page of its own to replace.
  const takeOver = (worker) => {
    if (worker && navigator.serviceWorker.controller && !view.open && !busy) {
      asked = true;
      worker.postMessage({ type: 'take-over' });
    }
  };
  navigator.serviceWorker.register('sw.js').then((registration) => {
    takeOver(registration.waiting);
    const installing = registration.installing;
    if (installing) {
      installing.addEventListener('statechange', () => {
        if (installing.state === 'installed') takeOver(installing);
      });
    }
  }).catch(() => {
    // Served where workers are not allowed (a file: address): the page works, only not offline.
  });
}

// ---- Start ----

// The core over the module boot.js began to compile while the page loaded, else as it
// fetches itself.
function loadCore() {
  const compiled = self.gauntryCoreModule;
  if (!compiled) return GauntryCore();
  let failed;
  const failure = new Promise((resolve, reject) => { failed = reject; });
  const ready = GauntryCore({
    instantiateWasm(imports, receive) {
      compiled.then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance), failed);
      return {}; // the exports come later, through receive
    },
  });
  return Promise.race([ready, failure]);
}

async function start() {
  wireTabs();
  menus = wireMenus(ui.menuBar);
  try {
    if (typeof GauntryCore !== 'function') throw new Error('gauntry-core.js did not load.');
    core = await loadCore();
    editor = new core.Editor();
  } catch (error) {
    await reportError(`Gauntry! could not start: ${error && error.message ? error.message : error}`);
    return;
  }
  editor.setLabFollows(storedFollows(LabFollowsKey));
  editor.setPartnerFollows(storedFollows(PartnerFollowsKey));
  wireCommands();
  for (const command of ['open', 'lab-follows', 'help', 'about']) setEnabled(command, true);
  $('app-version').textContent = `Gauntry! ${core.appVersion()}`;
  render();
  performance.mark('gauntry-ready');
  document.documentElement.dataset.ready = 'true';
  // What only installing the page needs, fetched once it is ready rather than beside what
  // its first screen needs.
  document.head.append(element('link', { rel: 'manifest', href: 'manifest.webmanifest' }));
  watchForNewVersion();
  // Red and Blue's controls made while the page waits for a ROM, so that showing one waits
  // only for its values; a Yellow ROM makes its own.
  const prebuild = () => {
    if (!built) ensureBuilt(core.formFor('Pok\u00e9mon Red'));
  };
  if ('requestIdleCallback' in window) requestIdleCallback(prebuild, { timeout: 1000 });
  else setTimeout(prebuild, 0);
}

start();
