# SPDX-License-Identifier: GPL-3.0-or-later
"""The 93 x 124 picture of the About window: the hero and the rival with the electric
mouse, in front of a big orange dragon."""

from .canvas import Canvas
from . import figures

WIDTH, HEIGHT = 93, 124


def draw():
    c = Canvas(WIDTH, HEIGHT)
    c.blit(figures.dragon(), 0, 0)
    hero = figures.hero()
    rival = figures.rival()
    c.blit(hero, 2, HEIGHT - hero.height)
    c.blit(rival, WIDTH - rival.width - 2, HEIGHT - rival.height)
    mouse = figures.electric_mouse()
    c.blit(mouse, (WIDTH - mouse.width) // 2 + 1, HEIGHT - mouse.height)
    return c
