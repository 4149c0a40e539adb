"""Writes cell texts for bench/number_dump: number shapes of every kind (grouped, signed, in
parentheses, with currency symbols before or after, percentages, blanks and other white
space in odd places, leading zeros, long digit strings), random soups of the bytes that
matter to number recognition, and long repetitive texts. The same seed gives the same texts.

    python3 bench/number_texts.py COUNT [SEED] > TEXTS
"""
import random
import sys

CURRENCIES = ["USD", "EUR", "JPY", "GBP", "AUD", "CAD", "CHF", "CNY", "SEK", "NZD", "SGD",
              "HKD", "TWD", "DKK", "NOK", "MXN", "INR", "BRL", "ZAR", "KRW", "Bs.S", "zł",
              "HK$", "NT$", "S$", "C$", "$", "€", "£", "¥", "₹", "₽", "₺", "₩", "₪", "₴", "₫",
              "₱", "₦", "₲", "₵", "₡", "₮", "₸", "₾", "₿", "฿", "៛", "﷼", "₼", "₭", "￥", "￡",
              "＄"]
SEPARATORS = [",", ".", " ", "'"]
WHITE = [" ", " ", " ", "\t", "\v", "\f", "\r"]
SOUP = (list("0123456789") * 4 + list(",.'-()% ") * 3 + list("abcxyzUSDE") + WHITE +
        CURRENCIES + ["é", "\u00a0", "\x80", "\xff", "+", ":", "/", "e", "E", "0", "00"])


def digits(rng, count):
    return "".join(rng.choice("0123456789") for _ in range(count))


def grouped(rng, separator):
    groups = [digits(rng, rng.choice([1, 2, 3, 3, 4]))]
    for _ in range(rng.randint(0, 4)):
        groups.append(digits(rng, rng.choice([3, 3, 3, 2, 4])))
    return separator.join(groups)


def number(rng):
    thousands = rng.choice(SEPARATORS + [""])
    decimal = rng.choice([".", ",", "", ""])
    text = grouped(rng, thousands) if thousands else digits(rng, rng.randint(1, 16))
    if rng.random() < 0.3:
        text = "0" * rng.randint(1, 3) + text
    if decimal:
        text += decimal + digits(rng, rng.randint(0, 6))
    if rng.random() < 0.1:
        text = text.rstrip("0123456789") + "0" * rng.randint(1, 3)
    return text


def decorated(rng):
    text = number(rng)
    symbol = rng.choice(CURRENCIES)
    gap = rng.choice(["", "", "", " ", "  ", "\t"])
    shape = rng.randint(0, 12)
    if shape == 0:
        text = symbol + gap + text
    elif shape == 1:
        text = text + gap + symbol
    elif shape == 2:
        text = text + rng.choice(["%", " %", "%%"])
    elif shape == 3:
        text = "(" + text + ")"
    elif shape == 4:
        text = "-" + rng.choice(["", " "]) + text
    elif shape == 5:
        text = rng.choice(["(", "-(", "(-", "-", "--", "(("]) + symbol + gap + text + \
            rng.choice([")", "", "))", "%)"])
    elif shape == 6:
        text = symbol + "(" + text + ")"
    elif shape == 7:
        text = "(" + text + gap + symbol + ")"
    elif shape == 8:
        text = "-" + text + gap + symbol
    elif shape == 9:
        text = text + "-"
    elif shape == 10:
        text = "(" + text + "%)"
    if rng.random() < 0.2:
        text = rng.choice(WHITE) + text
    if rng.random() < 0.2:
        text = text + rng.choice(WHITE)
    if rng.random() < 0.05:
        text = text.replace(rng.choice("0123456789"), rng.choice(SOUP))
    return text


def soup(rng):
    return "".join(rng.choice(SOUP) for _ in range(rng.choice([1, 2, 3, 4, 5, 6, 8, 12, 24,
                                                                 30, 49, 60])))


def text(rng):
    pick = rng.random()
    if pick < 0.55:
        return decorated(rng)
    if pick < 0.85:
        return soup(rng)
    if pick < 0.95:
        return number(rng)
    if pick < 0.97:
        # Long texts: never numbers, but the classification calls read them whole.
        return rng.choice(["1,234", " $", "%", "€5 ", "0.5", "(12)"]) * rng.randint(20, 120)
    return rng.choice(["", " ", "-", "%", "()", "(-)", "$", "0", "-0", ".5", "5.", ",5",
                       "1 234", "12:30", "1/2", "2023-01-05", digits(rng, 48),
                       digits(rng, 49), "Total", "Item 3-7"])


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip())
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) == 3 else 1)
    out = sys.stdout.buffer
    for _ in range(int(sys.argv[1])):
        line = text(rng).replace("\n", " ")
        out.write(line.encode("utf-8", "surrogateescape").replace(b"\xc2\x80", b"\x80")
                  .replace(b"\xc3\xbf", b"\xff") + b"\n")


if __name__ == "__main__":
    main()
