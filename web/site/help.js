// SPDX-License-Identifier: GPL-3.0-or-later
// The Help menu: the page's manual in a dialog, and About. Loaded when first asked for, as the
// first screen needs neither. help.html is made from the manual when the site is built
// (web/make_help.py), and the service worker keeps it, so that Help opens offline too.

import { ask, element } from './dialogs.js';

// Where the Help opens with a ROM open: at the part about the tab on show, as the window's.
const TabParts = { starters: 'help-the-starter-pokémon-tab', rivals: 'help-the-rival-battles-tab' };

let help = null;

async function helpText() {
  let response;
  try {
    response = await fetch('help.html');
  } catch (error) {
    throw new Error(`The Help could not be read: ${error.message}`);
  }
  if (!response.ok) throw new Error(`The Help could not be read: the site answered ${response.status}.`);
  // Parsed apart from the page, as data: its scripts would never run, and it holds none.
  const page = new DOMParser().parseFromString(await response.text(), 'text/html');
  const text = page.getElementById('help-text');
  if (!text) throw new Error('The Help could not be read: help.html holds no text.');
  return document.adoptNode(text);
}

function makeHelp(text) {
  const title = element('h2', { id: 'help-title', text: 'Gauntry! Help' });
  const close = element('button', { type: 'button', class: 'close', text: 'Close' });
  const dialog = element('dialog', { class: 'box help', 'aria-labelledby': title.id }, [
    element('div', { class: 'help-head' }, [title, close]), text,
  ]);
  text.tabIndex = 0; // scrolled from the keyboard
  close.addEventListener('click', () => dialog.close());
  // Links within the Help move within it; the rest open a tab of their own (make_help.py
  // marks them so).
  text.addEventListener('click', (event) => {
    const link = event.target.closest('a[href^="#"]');
    if (!link) return;
    event.preventDefault();
    goTo(text, decodeURIComponent(link.getAttribute('href').slice(1)));
  });
  document.body.append(dialog);
  return { dialog, text, close };
}

function goTo(text, id) {
  const target = id && text.querySelector(`[id="${CSS.escape(id)}"]`);
  if (!target) return;
  target.tabIndex = -1;
  target.scrollIntoView({ block: 'start' });
  target.focus({ preventScroll: true });
}

export async function showHelp(tab) {
  if (!help) help = makeHelp(await helpText());
  help.dialog.showModal();
  help.text.scrollTop = 0;
  if (tab && TabParts[tab]) goTo(help.text, TabParts[tab]);
  else help.close.focus();
  await new Promise((resolve) => help.dialog.addEventListener('close', resolve, { once: true }));
}

// As the window's About: the name and version, the copyright and the licence, and here also
// what the page's core has compiled in, each with its terms.
export function showAbout(about) {
  const outside = (href, text) => element('a', { href, text, target: '_blank', rel: 'noopener' });
  const libraries = element('ul', { class: 'libraries' });
  for (const library of about.libraries) {
    libraries.append(element('li', {}, [
      `${library.name} ${library.version} (`, outside(library.licenceFile, 'its licence'), ')',
    ]));
  }
  const body = element('div', { class: 'about' }, [
    element('p', { class: 'about-name', text: about.name }),
    element('p', { text: about.copyright }),
    element('p', {}, [outside('LICENSE.txt', about.licence)]),
    element('p', { text: 'Edits the starters and the rival\u2019s teams of Pok\u00e9mon Red, Blue and Yellow ROMs, on this device.' }),
    element('p', { text: 'Compiled into the page:' }),
    libraries,
    element('p', {}, [outside(about.homepage, 'Visit the Tarnmoor Tools Homepage!')]),
  ]);
  return ask({ title: 'About Gauntry!', body, kind: 'about',
               buttons: [{ label: 'OK', value: 'ok' }], defaultValue: 'ok', cancelValue: 'ok' });
}
