# SPDX-License-Identifier: GPL-3.0-or-later
"""The figures that appear in more than one picture, each drawn on its own small canvas
so that the pictures only place them: four small creatures, the hero and the rival."""

from .canvas import Canvas, rgb, ellipse, rect, polygon, line, border

EYE = rgb("202020")
WHITE = rgb("ffffff")


def _eye(canvas, x, y, height=3, highlight=True):
    canvas.fill(rect(x, y, 2, height), EYE)
    if highlight:
        canvas.put(x, y, WHITE)


def fire_lizard():
    """An orange lizard standing upright, flame on the tip of its tail; faces right."""
    c = Canvas(30, 32)
    skin, shade, dark = rgb("f08a30"), rgb("c8601c"), rgb("6e2c0c")
    cream = rgb("f8e090")
    # Tail first: it sweeps back and up behind the body.
    tail = polygon([(11, 26), (5, 24), (2, 19), (3, 15), (6, 15), (6, 19), (9, 22), (13, 23)])
    c.paint(tail, skin, dark, shade)
    flame = ellipse(4.5, 10.5, 3.5, 5.5) | polygon([(2, 8), (4.5, 1), (7, 8)])
    c.paint(flame, rgb("f04020"), rgb("8c1c08"))
    c.fill(ellipse(4.5, 11.5, 1.6, 3), rgb("ffe040"))
    c.paint(ellipse(12, 29.5, 3.5, 2.5), skin, dark, shade)  # back foot
    c.paint(ellipse(14, 21.5, 6.5, 7.5), skin, dark, shade, shade_depth=3)
    c.fill(ellipse(16.5, 22.5, 3.2, 5), cream)
    c.paint(ellipse(18, 29.5, 3.5, 2.5), skin, dark, shade)  # front foot
    head = ellipse(17.5, 9.5, 8.5, 7.5) | ellipse(22, 11.5, 5.5, 5)
    c.paint(head, skin, dark, shade)
    c.fill(ellipse(14, 6, 2.5, 1.5), rgb("f8b070"))  # light on the crown
    _eye(c, 21, 7, 4)
    c.fill({(24, 13), (25, 13), (26, 13)}, dark)  # mouth
    c.paint(ellipse(21, 20, 3, 2), skin, dark)  # arm
    return c


def water_turtle():
    """A blue turtle standing upright, brown shell on its back, curled tail; faces right."""
    c = Canvas(30, 32)
    skin, shade, dark = rgb("88cdf0"), rgb("5a9ed0"), rgb("1e4a78")
    shell, shell_dark, rim = rgb("b87838"), rgb("5a3210"), rgb("f4e2a8")
    tail = ellipse(4.5, 22.5, 4, 4)
    c.paint(tail, skin, dark, shade)
    c.fill(ellipse(4.5, 22.5, 1.5, 1.5), dark)  # the curl
    c.paint(ellipse(9, 21.5, 6, 8), shell, shell_dark, shell_dark)  # shell behind
    c.paint(ellipse(11.5, 29.5, 3.5, 2.5), skin, dark, shade)
    c.paint(ellipse(14, 21.5, 6, 7.5), skin, dark, shade)
    belly = ellipse(16, 22, 3.5, 5.5)
    c.paint(belly, rim, shell_dark)
    c.fill({(x, y) for x, y in belly if y in (20, 23)} - border(belly), rgb("d8be7c"))
    c.paint(ellipse(18, 29.5, 3.5, 2.5), skin, dark, shade)
    head = ellipse(17.5, 9.5, 8.5, 8.0)
    c.paint(head, skin, dark, shade)
    c.fill(ellipse(14, 5.5, 3, 1.5), rgb("c0e8ff"))
    c.fill(rect(19, 6, 3, 5), rgb("7a3a1e"))  # a large brown eye
    c.fill(rect(20, 7, 2, 3), EYE)
    c.put(19, 6, WHITE)
    c.fill({(22, 13), (23, 14), (24, 14), (25, 13)}, dark)  # smile
    c.paint(ellipse(21, 19.5, 3, 2), skin, dark)
    return c


def seed_creature():
    """A teal four-legged creature with a green bulb on its back and red eyes; faces right."""
    c = Canvas(34, 28)
    skin, shade, dark = rgb("70c8a8"), rgb("4a9e84"), rgb("1c4e40")
    bulb, bulb_shade, bulb_dark = rgb("58b048"), rgb("3a8a30"), rgb("1c4a18")
    c.paint(ellipse(8.5, 24.5, 3, 3), skin, dark, shade)  # back legs
    c.paint(ellipse(20.5, 24.5, 3, 3), skin, dark, shade)
    c.paint(ellipse(13, 19.5, 9, 5.5), skin, dark, shade)  # body
    for spot in (ellipse(9, 18, 1.6, 1.2), ellipse(14, 21, 1.6, 1.2)):
        c.fill(spot, shade)
    bulb_shape = ellipse(11.5, 12, 7, 6.5) | polygon([(9, 6.5), (11.5, 1), (14, 6.5)])
    c.paint(bulb_shape, bulb, bulb_dark, bulb_shade)
    c.fill(line(11, 3, 11, 11) | line(7, 9, 10, 14) | line(16, 9, 13, 14), bulb_shade)
    c.paint(ellipse(12, 25, 3, 2.5), skin, dark, shade)  # front legs
    c.paint(ellipse(24.5, 25, 3, 2.5), skin, dark, shade)
    head = ellipse(25.5, 15.5, 7.5, 6.5)
    c.paint(head, skin, dark, shade)
    c.paint(polygon([(20, 11), (21, 6), (24, 10)]), skin, dark)  # ears
    c.paint(polygon([(27, 10), (30, 6), (31, 11)]), skin, dark)
    c.fill(rect(26, 13, 2, 3), rgb("d82828"))
    c.fill(rect(30, 13, 2, 3), rgb("d82828"))
    c.put(26, 13, WHITE)
    c.put(30, 13, WHITE)
    c.fill({(27, 18), (28, 19), (29, 19), (30, 18)}, dark)
    return c


def electric_mouse():
    """A yellow mouse with long black-tipped ears, red cheeks and a zigzag tail; faces right."""
    c = Canvas(30, 30)
    fur, shade, dark = rgb("f8d830"), rgb("d8a818"), rgb("6a4a08")
    # A lightning bolt: broad end up and back, sharp end at the body.
    tail = polygon([(7, 1), (12, 11), (8, 11), (12, 23), (1, 8), (5, 8), (1, 1)])
    c.paint(tail, fur, dark, shade)
    c.fill({(x, y) for x, y in tail - border(tail) if y >= 18}, rgb("a06a20"))
    c.paint(ellipse(13, 27.5, 3, 2), fur, dark, shade)
    c.paint(ellipse(15, 21.5, 5.5, 6), fur, dark, shade)
    c.paint(ellipse(19, 27.5, 3, 2), fur, dark, shade)
    left_ear = polygon([(12, 10), (10, 0), (16, 8)])
    right_ear = polygon([(20, 8), (26, 0), (24, 10)])
    for ear in (left_ear, right_ear):
        c.paint(ear, fur, dark, shade)
        c.fill({(x, y) for x, y in ear if y <= 3}, EYE)
    head = ellipse(18, 12.5, 7, 6)
    c.paint(head, fur, dark, shade)
    _eye(c, 16, 10, 3)
    _eye(c, 21, 10, 3)
    c.fill(ellipse(23.5, 14.5, 1.6, 1.6), rgb("e83828"))  # cheek
    c.fill(ellipse(14, 14.5, 1.6, 1.6), rgb("e83828"))
    c.fill({(18, 15), (19, 16), (20, 15)}, dark)
    c.paint(ellipse(20.5, 20.5, 2.5, 1.5), fur, dark)  # arm
    return c


SKIN, SKIN_DARK = rgb("f8cca0"), rgb("8a4a28")


def rival():
    """A boy with spiky brown hair, a purple shirt and dark trousers, one hand in his
    pocket; faces left."""
    c = Canvas(28, 62)
    hair, hair_shade, hair_dark = rgb("a8683a"), rgb("7c4622"), rgb("3c200c")
    shirt, shirt_shade, shirt_dark = rgb("7058b8"), rgb("50388c"), rgb("241848")
    trousers, trousers_dark = rgb("4a4c5c"), rgb("1c1c28")
    shoes = rgb("5a3a28")
    c.paint(rect(9, 38, 5, 17) | rect(15, 38, 5, 17), trousers, trousers_dark)
    c.paint(ellipse(10.5, 56.5, 4, 2.5), shoes, trousers_dark)
    c.paint(ellipse(17.5, 56.5, 4, 2.5), shoes, trousers_dark)
    c.paint(polygon([(20, 23), (24, 25), (23, 36), (20, 37)]), shirt, shirt_dark, shirt_shade)
    torso = polygon([(8, 21), (20, 21), (21, 40), (7, 40)])
    c.paint(torso, shirt, shirt_dark, shirt_shade)
    c.fill(rect(9, 36, 11, 2), shirt_dark)  # belt line
    c.paint(polygon([(8, 22), (4, 25), (4, 37), (8, 37)]), shirt, shirt_dark, shirt_shade)
    c.paint(ellipse(5.5, 38.5, 2.5, 2.5), SKIN, SKIN_DARK)  # the hand that is not in a pocket
    c.paint(rect(11, 17, 6, 5), SKIN, SKIN_DARK)  # neck
    c.paint(ellipse(13, 11.5, 7, 8), SKIN, SKIN_DARK)  # face
    spikes = polygon([(5, 10), (4, 3), (8, 4), (9, 0), (13, 3), (17, -1), (18, 4), (24, 2),
                      (22, 7), (27, 9), (22, 12), (24, 17), (19, 15), (17, 8), (11, 8),
                      (8, 12)])
    c.paint(spikes, hair, hair_dark, hair_shade)
    c.fill({(8, 12), (8, 13), (13, 12), (13, 13)}, EYE)
    c.fill({(7, 10), (8, 10), (12, 10), (13, 10), (14, 11)}, hair_dark)  # raised brows
    c.fill({(9, 17), (10, 17), (11, 16)}, SKIN_DARK)  # a smirk
    return c


def hero():
    """A boy in a red cap and jacket with blue trousers and a yellow bag; faces right."""
    c = Canvas(28, 62)
    red, red_shade, red_dark = rgb("e04038"), rgb("a82420"), rgb("4c0c0c")
    hair, hair_dark = rgb("2a2a34"), rgb("0c0c10")
    jeans, jeans_shade, jeans_dark = rgb("4870c0"), rgb("30509a"), rgb("142850")
    bag, bag_dark = rgb("f0c040"), rgb("6a4a08")
    c.paint(rect(8, 38, 5, 17) | rect(15, 38, 5, 17), jeans, jeans_dark, jeans_shade)
    c.paint(ellipse(10.5, 56.5, 4, 2.5), rgb("d84038"), red_dark)
    c.paint(ellipse(17.5, 56.5, 4, 2.5), rgb("d84038"), red_dark)
    c.paint(rect(3, 24, 6, 12), bag, bag_dark)  # bag on his back
    torso = polygon([(7, 21), (20, 21), (21, 40), (6, 40)])
    c.paint(torso, red, red_dark, red_shade)
    c.fill(rect(13, 22, 2, 17), rgb("f0f0f0"))  # open jacket, white shirt
    c.paint(polygon([(19, 22), (23, 25), (23, 36), (19, 36)]), red, red_dark, red_shade)
    c.paint(ellipse(21.5, 37.5, 2.5, 2.5), SKIN, SKIN_DARK)
    c.paint(rect(11, 17, 6, 5), SKIN, SKIN_DARK)
    c.paint(ellipse(14, 11.5, 7, 8), SKIN, SKIN_DARK)
    c.paint(polygon([(7, 6), (8, 15), (11, 12), (10, 8)]) | polygon([(7, 8), (6, 14), (8, 14)]),
            hair, hair_dark)
    cap = ellipse(14, 7, 8, 6) - rect(0, 8, 28, 10)
    c.paint(cap, red, red_dark, red_shade)
    c.paint(polygon([(14, 6), (25, 7), (25, 9), (14, 9)]), red, red_dark)  # peak
    c.fill(rect(12, 3, 4, 3), rgb("f8f8f8"))  # white front panel of the cap
    c.fill(rect(17, 11, 2, 3) | rect(13, 11, 2, 3), EYE)
    c.fill({(15, 17), (16, 17), (17, 17)}, SKIN_DARK)
    return c


def dragon():
    """A big orange dragon rearing up with its wings spread and a flame on its tail;
    faces the viewer, head turned to the left."""
    c = Canvas(93, 92)
    orange, shade, dark, light = rgb("f0883a"), rgb("c8602a"), rgb("5a2008"), rgb("ffb070")
    membrane, membrane_dark = rgb("3e9aa8"), rgb("1e5a66")
    cream = rgb("f8dc98")

    # Wings: an orange bony edge with a blue-green membrane, spread to both sides.
    for sign in (-1, 1):
        def x(v, sign=sign):
            return 46.5 + sign * v
        wing = polygon([(x(8), 34), (x(30), 4), (x(46), 0), (x(45), 22), (x(40), 30),
                        (x(36), 28), (x(32), 38), (x(26), 36), (x(20), 46), (x(10), 46)])
        c.paint(wing, orange, dark, shade)
        inner = polygon([(x(12), 36), (x(31), 8), (x(42), 5), (x(41), 20), (x(36), 25),
                         (x(31), 24), (x(28), 33), (x(22), 32), (x(17), 41), (x(12), 41)])
        c.paint(inner, membrane, membrane_dark)
        for a, b in (((31, 8), (28, 32)), ((42, 5), (36, 25))):  # wing bones
            c.fill(line(round(x(a[0])), a[1], round(x(b[0])), b[1]), orange)

    # Tail behind the body, curling up on the right to the flame.
    tail = polygon([(56, 80), (72, 82), (83, 74), (88, 60), (84, 58), (79, 70), (70, 76),
                    (58, 72)])
    c.paint(tail, orange, dark, shade)
    flame = ellipse(86.5, 51, 4.5, 7.5) | polygon([(83, 48), (87, 34), (90, 48)])
    c.paint(flame, rgb("f04020"), rgb("7c1404"))
    c.fill(ellipse(86.5, 53, 2.2, 4.5), rgb("ffe040"))

    c.paint(ellipse(35, 84, 7, 5), orange, dark, shade)  # legs
    c.paint(ellipse(58, 84, 7, 5), orange, dark, shade)
    body = ellipse(46.5, 60, 17, 24)
    c.paint(body, orange, dark, shade, light, shade_depth=3)
    belly = ellipse(46.5, 64, 10, 18)
    c.paint(belly, cream, shade)
    c.fill({(x, y) for x, y in belly - border(belly) if y % 5 == 0}, rgb("e0b870"))
    c.paint(ellipse(31, 50, 4, 6), orange, dark, shade)  # arms
    c.paint(ellipse(62, 50, 4, 6), orange, dark, shade)

    neck = polygon([(40, 40), (40, 24), (50, 24), (53, 40)])
    c.paint(neck, orange, dark, shade)
    c.paint(polygon([(44, 10), (52, 1), (50, 12)]), orange, dark, shade)  # horns
    c.paint(polygon([(36, 10), (33, 1), (40, 8)]), orange, dark, shade)
    head = ellipse(43, 17, 10, 8.5) | ellipse(34.5, 20.5, 7, 5)
    c.paint(head, orange, dark, shade, light)
    c.fill(rect(39, 14, 3, 3), rgb("ffffff"))  # a fierce eye
    c.fill(rect(40, 14, 2, 3), rgb("20408a"))
    c.fill(line(38, 12, 42, 13), dark)
    c.fill(line(28, 23, 38, 24), dark)  # mouth
    c.put(30, 18, dark)  # nostril
    return c
