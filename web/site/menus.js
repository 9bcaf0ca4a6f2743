// SPDX-License-Identifier: GPL-3.0-or-later
// The bar's menus, as the WAI-ARIA menu button pattern has them: each button opens its menu
// with Enter, Space or Down (Up: at its last item), the arrows, Home, End and a letter move
// within it, Escape closes it and gives focus back to the button, and a click or focus
// outside closes it. What an item does is its own click handler's: Enter and Space click it.

const itemsOf = (list) => [...list.querySelectorAll('[role^="menuitem"]')].filter((item) => !item.disabled);

// The item's name as the user reads it: what a letter jumps to.
const nameOf = (item) => (item.getAttribute('aria-label') || item.textContent).trim().toLowerCase();

export function wireMenus(bar) {
  const menus = [...bar.querySelectorAll('.menu')].map((box) => ({
    box,
    button: box.querySelector('[aria-haspopup="menu"]'),
    list: box.querySelector('[role="menu"]'),
  }));
  let open = null;

  function close(focusButton = false) {
    if (!open) return;
    const menu = open;
    open = null;
    menu.list.hidden = true;
    menu.button.setAttribute('aria-expanded', 'false');
    if (focusButton) menu.button.focus();
  }

  function show(menu, at = 'first') {
    if (open !== menu) close();
    open = menu;
    menu.list.hidden = false;
    menu.button.setAttribute('aria-expanded', 'true');
    const items = itemsOf(menu.list);
    // A menu whose items are all disabled still takes the focus, so that Escape works.
    (at === 'last' ? items[items.length - 1] : items[0] || menu.list).focus();
  }

  function move(menu, from, step) {
    const items = itemsOf(menu.list);
    if (!items.length) return;
    const at = items.indexOf(from);
    const next = at < 0 ? (step > 0 ? 0 : items.length - 1) : (at + step + items.length) % items.length;
    items[next].focus();
  }

  function jump(menu, from, letter) {
    const items = itemsOf(menu.list);
    const at = items.indexOf(from);
    for (let k = 1; k <= items.length; ++k) {
      const item = items[(at + k) % items.length];
      if (nameOf(item).startsWith(letter)) {
        item.focus();
        return;
      }
    }
  }

  menus.forEach((menu, index) => {
    const { button, list } = menu;
    list.tabIndex = -1;
    button.addEventListener('click', () => (open === menu ? close(true) : show(menu)));
    button.addEventListener('keydown', (event) => {
      if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        event.preventDefault();
        show(menu, event.key === 'ArrowUp' ? 'last' : 'first');
      }
    });
    // With one menu open, the pointer moves to another as in a menu bar.
    button.addEventListener('pointerenter', (event) => {
      if (open && open !== menu && event.pointerType === 'mouse') show(menu);
    });

    list.addEventListener('keydown', (event) => {
      const item = event.target.closest('[role^="menuitem"]');
      const key = event.key;
      let handled = true;
      if (key === 'ArrowDown') move(menu, item, 1);
      else if (key === 'ArrowUp') move(menu, item, -1);
      else if (key === 'Home') move(menu, null, 1);
      else if (key === 'End') move(menu, null, -1);
      else if (key === 'Escape') close(true);
      else if (key === 'ArrowRight' || key === 'ArrowLeft') {
        show(menus[(index + (key === 'ArrowRight' ? 1 : menus.length - 1)) % menus.length]);
      } else if ((key === 'Enter' || key === ' ') && item) item.click();
      else if (key === 'Tab') {
        close();
        handled = false;
      } else if (key.length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey && key.trim()) {
        jump(menu, item, key.toLowerCase());
      } else handled = false;
      if (handled) {
        event.preventDefault();
        event.stopPropagation();
      }
    });

    // Before the item's own handler, so that a dialog it opens keeps the focus it takes.
    list.addEventListener('click', (event) => {
      const item = event.target.closest('[role^="menuitem"]');
      if (!item || item.disabled) return;
      // A file input shows its picker only while it is shown: it closes the menu after.
      if (item.type === 'file') setTimeout(() => close(true), 0);
      else close(true);
    }, true);
  });

  document.addEventListener('pointerdown', (event) => {
    if (open && !open.box.contains(event.target)) close();
  }, true);
  bar.addEventListener('focusout', (event) => {
    if (open && event.relatedTarget && !open.box.contains(event.relatedTarget)) close();
  });

  return { close, isOpen: () => open !== null };
}
