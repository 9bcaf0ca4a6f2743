// SPDX-License-Identifier: GPL-3.0-or-later
// Modal questions and messages as <dialog> elements, named and worded as the window's boxes.

let serial = 0;

function element(tag, props = {}, children = []) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(props)) {
    if (key === 'text') node.textContent = value;
    else if (key === 'class') node.className = value;
    else if (key.startsWith('aria-') || key === 'role' || key === 'for') node.setAttribute(key, value);
    else node[key] = value;
  }
  for (const child of children) node.append(child);
  return node;
}
export { element };

// Shows a modal dialog and resolves with the value of the button pressed; Escape gives
// cancelValue. body, when given, is built by the caller and goes between text and buttons;
// collect(value) then reads it before the dialog goes.
export function ask({ title, text = '', buttons, defaultValue, cancelValue, body = null,
                      collect = null, kind = 'question' }) {
  const id = `dialog-${++serial}`;
  const heading = element('h2', { id: `${id}-title`, text: title });
  const dialog = element('dialog', {
    class: `box box-${kind}`,
    'aria-labelledby': heading.id,
  });
  // A message the user must answer before anything else: read to them as one.
  if (kind !== 'form' && kind !== 'about') dialog.setAttribute('role', 'alertdialog');
  dialog.append(heading);
  if (text) {
    const message = element('p', { id: `${id}-text`, class: 'message', text });
    dialog.setAttribute('aria-describedby', message.id);
    dialog.append(message);
  }
  if (body) dialog.append(body);
  const row = element('div', { class: 'buttons' });
  const byValue = new Map();
  for (const { label, value, accessibleName } of buttons) {
    const button = element('button', { type: 'button', text: label });
    if (accessibleName) button.setAttribute('aria-label', accessibleName);
    button.dataset.value = value;
    byValue.set(value, button);
    row.append(button);
  }
  dialog.append(row);
  document.body.append(dialog);

  return new Promise((resolve) => {
    let result = cancelValue;
    const finish = (value) => {
      result = collect ? collect(value) : value;
      dialog.close();
    };
    row.addEventListener('click', (event) => {
      const button = event.target.closest('button');
      if (button) finish(button.dataset.value);
    });
    dialog.addEventListener('cancel', (event) => {
      event.preventDefault();
      finish(cancelValue);
    });
    // Enter in a field of a form-like dialog presses its default button, as in the window.
    dialog.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' || kind !== 'form') return;
      const target = event.target;
      if (target.tagName === 'BUTTON' || target.tagName === 'SELECT') return;
      const chosen = byValue.get(defaultValue);
      if (chosen && !chosen.disabled) {
        event.preventDefault();
        chosen.click();
      }
    });
    dialog.addEventListener('close', () => {
      dialog.remove();
      resolve(result);
    }, { once: true });
    dialog.showModal();
    const first = body && body.querySelector('[data-autofocus]');
    (first || byValue.get(defaultValue) || row.querySelector('button')).focus();
  });
}

// The window's message boxes: one OK button, the title naming the kind.
export function inform(text) {
  return ask({ title: 'Information', text, buttons: [{ label: 'OK', value: 'ok' }],
               defaultValue: 'ok', cancelValue: 'ok', kind: 'information' });
}

export function warn(text) {
  return ask({ title: 'Warning', text, buttons: [{ label: 'OK', value: 'ok' }],
               defaultValue: 'ok', cancelValue: 'ok', kind: 'warning' });
}

export function reportError(text) {
  return ask({ title: 'Error', text, buttons: [{ label: 'OK', value: 'ok' }],
               defaultValue: 'ok', cancelValue: 'ok', kind: 'error' });
}

// As the window asks: No is the default, and Escape says No.
export async function askYesNo(text) {
  const answer = await ask({
    title: 'Warning', text, kind: 'warning',
    buttons: [{ label: 'Yes', value: 'yes' }, { label: 'No', value: 'no' }],
    defaultValue: 'no', cancelValue: 'no',
  });
  return answer === 'yes';
}

// Save, Discard or Cancel before edits would be lost.
export function askSaveEdits(text) {
  const body = element('p', { class: 'informative', text: 'Edits that are not saved are lost.' });
  return ask({
    title: 'Warning', text, body, kind: 'warning',
    buttons: [{ label: 'Save', value: 'save' }, { label: 'Discard', value: 'discard' },
              { label: 'Cancel', value: 'cancel' }],
    defaultValue: 'save', cancelValue: 'cancel',
  });
}
