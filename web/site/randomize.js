// SPDX-License-Identifier: GPL-3.0-or-later
// Edit, Randomize's form, as the window's dialog asks it: a seed, the rule for the starters
// and the change to the rival's levels. Loaded when first asked for; the core draws.

import { ask, element } from './dialogs.js';

function sentence(text) {
  if (!text) return '';
  const whole = text[0].toUpperCase() + text.slice(1);
  return whole.endsWith('.') ? whole : `${whole}.`;
}

// The draw the user asks for, { seed, rule, percent } as typed, or null for Cancel. form is the
// core's view.form.randomize, newSeed() a new seed's text, last the rule and change asked
// last time, if any.
export function askDraw(form, newSeed, last) {
  const rules = form.rules;
  const seed = element('input', { id: 'seed', type: 'text', value: newSeed(), autocomplete: 'off' });
  seed.inputMode = 'numeric';
  seed.setAttribute('aria-label', 'Seed');
  seed.title = form.seedDescription;
  seed.dataset.autofocus = 'yes';
  const newSeedButton = element('button', { type: 'button', text: 'New Seed' });
  newSeedButton.setAttribute('aria-label', 'New seed');
  const rule = element('select', { id: 'rule' });
  rule.setAttribute('aria-label', 'Starters');
  for (const { name } of rules) rule.append(element('option', { value: name, text: name }));
  if (last.rule && rules.some((r) => r.name === last.rule)) rule.value = last.rule;
  const meaning = element('p', { id: 'rule-meaning', class: 'meaning' });
  rule.setAttribute('aria-describedby', meaning.id);
  const showMeaning = () => {
    const chosen = rules.find((r) => r.name === rule.value);
    meaning.textContent = `${sentence(chosen ? chosen.meaning : '')} ${sentence(form.leftOut)}`.trim();
  };
  rule.addEventListener('change', showMeaning);
  showMeaning();
  const percent = element('input', {
    id: 'rival-levels', type: 'number', min: form.minPercent, max: form.maxPercent, step: 1,
    value: last.percent ?? 0,
  });
  percent.setAttribute('aria-label', "Rival's level change in percent");
  percent.title = form.percentDescription;
  const body = element('div', { class: 'form-grid' }, [
    element('label', { for: 'seed', text: 'Seed:' }),
    element('div', { class: 'seed-row' }, [seed, newSeedButton]),
    element('label', { for: 'rule', text: 'Starters:' }),
    element('div', {}, [rule, meaning]),
    element('label', { for: 'rival-levels', text: "Rival's levels:" }),
    element('div', { class: 'percent-row' }, [percent, element('span', { text: '%' })]),
  ]);
  newSeedButton.addEventListener('click', () => {
    seed.value = newSeed();
    seed.dispatchEvent(new Event('input'));
  });
  let ok = null;
  // An empty field is no seed: OK, and so Enter, wait for one.
  seed.addEventListener('input', () => {
    ok = ok || seed.closest('dialog').querySelector('button[data-value="ok"]');
    ok.disabled = seed.value.trim() === '';
  });
  return ask({
    title: 'Randomize', body, kind: 'form',
    buttons: [{ label: 'OK', value: 'ok' }, { label: 'Cancel', value: 'cancel' }],
    defaultValue: 'ok', cancelValue: 'cancel',
    collect: (value) => (value === 'ok'
      ? { seed: seed.value.trim(), rule: rule.value, percent: percent.value.trim() } : null),
  });
}
