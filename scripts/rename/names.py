"""The house spelling of an older name."""


def camel(n):
    if not n or not n[0].isupper():
        return n
    k = 0
    while k < len(n) and n[k].isupper():
        k += 1
    if k == len(n) or not n[k].isalpha():
        head = n[:k].lower()
    elif k == 1:
        head = n[0].lower()
    else:
        head = n[:k-1].lower() + n[k-1]
    return head + n[k:]
