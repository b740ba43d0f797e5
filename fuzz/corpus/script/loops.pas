var i, s; i := 0; s := 0; while True do begin Inc(i); if i mod 2 = 0 then continue; if i > 7 then break; s := s + i; end; print(s);
i := 10; repeat i := i - 3 until i < 0; print(i)