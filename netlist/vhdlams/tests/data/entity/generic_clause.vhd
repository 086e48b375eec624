   generic( GAIN : real := 2.0;
            TAG : STRING(1 TO 4):="ab  " );
