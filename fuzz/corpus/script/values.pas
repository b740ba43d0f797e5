var a: array[1..3] of Integer; i, s; begin for i := 1 to 3 do a[i] := i * i; print(a[1] + a[2] + a[3]); print(Low(a)); print(High(a));
s := 'abc'; s[1] := 'X'; print(Copy(s, 2, 3) + #65#$42 + 'x'#13#10); print(5 in [1, 3..4, 6]); print($FF shl 4 xor 1);
print(Format('%d-%s', [4, 'x'])); print(FormatDateTime('dd.mm.yyyy', Now) <> ''); print(Round(2.5) + Trunc(-1.5)) end.